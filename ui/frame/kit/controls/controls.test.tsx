import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppButton, CancelButton } from './AppButton';
import { FormField } from './FormField';
import { SearchBox } from './SearchBox';
import { MenuRow } from './MenuRow';
import { WheelDatePicker } from './WheelDatePicker';

afterEach(cleanup);

describe('AppButton', () => {
  it('ignores clicks while loading and shows the spinner in place of its icon', () => {
    const onClick = vi.fn();
    render(
      <AppButton loading icon="pi pi-save" onClick={onClick}>
        Save
      </AppButton>,
    );
    const button = screen.getByRole('button', { name: 'Save' });
    fireEvent.click(button);
    expect(onClick).not.toHaveBeenCalled();
    expect(button).toBeDisabled();
    expect(button.querySelector('.pi-spinner')).not.toBeNull();
    expect(button.querySelector('.pi-save')).toBeNull();
  });

  it('is a plain button of severity primary with the caller\'s classes appended', () => {
    render(<AppButton className="w-full mine">Go</AppButton>);
    const button = screen.getByRole('button', { name: 'Go' });
    expect(button).toHaveAttribute('type', 'button');
    expect(button.className).toBe('app-button app-button-primary w-full mine');
  });

  it('CancelButton is secondary and says "Cancel" by default', () => {
    render(<CancelButton />);
    expect(screen.getByRole('button', { name: 'Cancel' }).className).toContain('app-button-secondary');
  });
});

describe('FormField', () => {
  it('marks required fields and ties the help text to the input', () => {
    const onChangeText = vi.fn();
    render(<FormField id="name" label="Name" required value="" helpText="Your full name" onChangeText={onChangeText} />);
    const input = screen.getByLabelText(/Name/);
    expect(input).toHaveAccessibleDescription('Your full name');
    expect(screen.getByText('*', { exact: false })).toBeInTheDocument();
    fireEvent.change(input, { target: { value: 'Ada' } });
    expect(onChangeText).toHaveBeenCalledWith('Ada');
  });
});

describe('SearchBox', () => {
  it('shows the magnifier for blanks and still empties the field on click', () => {
    const onChangeText = vi.fn();
    const onClear = vi.fn();
    render(<SearchBox id="q" value="   " onChangeText={onChangeText} onClear={onClear} />);
    const icon = screen.getByRole('button', { name: 'Search' });
    expect(icon.querySelector('.pi-search')).not.toBeNull();
    fireEvent.click(icon);
    expect(onChangeText).toHaveBeenCalledWith('');
    expect(onClear).toHaveBeenCalledTimes(1);
    expect(document.activeElement).toBe(document.getElementById('q'));
  });

  it('shows a close mark once there is text, and turns browser helpers off when suggesting', () => {
    render(<SearchBox id="q2" value="ab" onComplete={() => undefined} suggestions={[]} />);
    expect(screen.getByRole('button', { name: 'Clear search' }).querySelector('.pi-times')).not.toBeNull();
    const input = document.getElementById('q2') as HTMLInputElement;
    expect(input.getAttribute('autocomplete')).toBe('off');
    expect(input.getAttribute('autocorrect')).toBe('off');
    expect(input.getAttribute('autocapitalize')).toBe('off');
    expect(input.getAttribute('spellcheck')).toBe('false');
  });
});

describe('MenuRow', () => {
  it('shows the value after a dot and a chevron unless turned off', () => {
    const onClick = vi.fn();
    const { rerender } = render(<MenuRow label="Organization" value="Clinic A" onClick={onClick} />);
    const row = screen.getByRole('button');
    expect(row.textContent).toBe('Organization·Clinic A');
    expect(row.querySelector('.pi-chevron-right')).not.toBeNull();
    fireEvent.click(row);
    expect(onClick).toHaveBeenCalled();
    rerender(<MenuRow label="Sign out" tone="danger" chevron={false} href="/bye" />);
    const link = screen.getByRole('link');
    expect(link).toHaveAttribute('href', '/bye');
    expect(link.className).toContain('menu-row-danger');
    expect(link.querySelector('.pi-chevron-right')).toBeNull();
  });
});

describe('WheelDatePicker', () => {
  it('pulls the day back when February follows 31 March, and applies within maxDate', () => {
    const onChange = vi.fn();
    const onClose = vi.fn();
    render(
      <WheelDatePicker visible value={new Date(2023, 2, 31)} maxDate={new Date(2023, 11, 31)} onChange={onChange} onClose={onClose} />,
    );
    const month = screen.getByRole('listbox', { name: 'Month' });
    fireEvent.click(Array.from(month.querySelectorAll('[role="option"]')).find((o) => o.textContent === 'February')!);
    const day = screen.getByRole('listbox', { name: 'Day' });
    expect(day.querySelectorAll('[role="option"]')).toHaveLength(28);
    expect(day.querySelector('[aria-selected="true"]')?.textContent).toBe('28');
    fireEvent.click(screen.getByRole('button', { name: 'Apply' }));
    expect(onChange).toHaveBeenCalledWith(new Date(2023, 1, 28));
    expect(onClose).toHaveBeenCalled();
  });

  it('opens on 1 January 2000 without a value', () => {
    render(<WheelDatePicker visible onChange={() => undefined} onClose={() => undefined} />);
    const selected = (name: string) =>
      screen.getByRole('listbox', { name }).querySelector('[aria-selected="true"]')?.textContent;
    expect([selected('Month'), selected('Day'), selected('Year')]).toEqual(['January', '1', '2000']);
    expect(screen.getByText('Select Date')).toBeInTheDocument();
  });
});
