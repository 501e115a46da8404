import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import userEvent from '@testing-library/user-event';
import { SelectField } from './SelectField';

afterEach(cleanup);

const STATES = [
  { label: 'California', value: 'CA' },
  { label: 'Colorado', value: 'CO' },
  { label: 'Texas', value: 'TX' },
];

const items = () => Array.from(document.querySelectorAll('.p-dropdown-panel .p-dropdown-item')).map((o) => o.textContent);

async function openPanel() {
  fireEvent.click(document.querySelector('.p-dropdown-trigger')!);
  await act(() => new Promise((r) => setTimeout(r, 50)));
}

async function closePanel() {
  fireEvent.keyDown(screen.getByPlaceholderText('Search...'), { key: 'Escape', code: 'Escape' });
  await act(() => new Promise((r) => setTimeout(r, 400)));
}

describe('SelectField', () => {
  it('filters on every keystroke and shows the whole list again when reopened', async () => {
    const onChangeValue = vi.fn();
    render(
      <SelectField
        id="state"
        label="State"
        required
        options={STATES}
        optionLabel="label"
        optionValue="value"
        placeholder="Select"
        filter
        filterBy="label,value"
        onChangeValue={onChangeValue}
      />,
    );
    expect(screen.getByText('State')).toBeInTheDocument();
    await openPanel();
    const filterBox = screen.getByPlaceholderText('Search...');
    await userEvent.type(filterBox, 'tex');
    expect(items()).toEqual(['Texas']);
    fireEvent.click(document.querySelector('.p-dropdown-panel .p-dropdown-item')!);
    expect(onChangeValue).toHaveBeenCalledWith('TX');
    await act(() => new Promise((r) => setTimeout(r, 400)));
    if (document.querySelector('.p-dropdown-panel')) await closePanel();

    await openPanel();
    expect(screen.getByPlaceholderText('Search...')).toHaveValue('');
    expect(items()).toEqual(['California', 'Colorado', 'Texas']);
  });
});
