// The scan's free tags: Enter or "," adds, Backspace in an empty input removes the last, "×" removes one.
import { useState, type KeyboardEvent } from 'react';
import { addTag } from './scanForm';

export interface TagsFieldProps {
  tags: readonly string[];
  onChange: (tags: readonly string[]) => void;
  disabled?: boolean;
}

export function TagsField({ tags, onChange, disabled }: TagsFieldProps) {
  const [text, setText] = useState('');
  const commit = () => {
    const next = addTag(tags, text);
    if (next !== tags) onChange(next);
    setText('');
  };
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter' || event.key === ',') {
      event.preventDefault();
      commit();
    } else if (event.key === 'Backspace' && text === '' && tags.length > 0) {
      onChange(tags.slice(0, -1));
    }
  };
  return (
    <div className="monitor-tags-field">
      <label htmlFor="scan-tags">Tags (optional)</label>
      <div className="monitor-tags">
        {tags.map((tag) => (
          <span key={tag} className="monitor-tag">
            {tag}
            <button type="button" aria-label={`Remove tag ${tag}`} disabled={disabled} onClick={() => onChange(tags.filter((t) => t !== tag))}>
              ×
            </button>
          </span>
        ))}
        <input
          id="scan-tags"
          value={text}
          disabled={disabled}
          placeholder={tags.length ? 'Add tag' : 'Type a tag and press Enter'}
          onChange={(e) => setText(e.target.value)}
          onKeyDown={onKeyDown}
          onBlur={() => text && commit()}
        />
      </div>
      <small>Press Enter to add a tag.</small>
    </div>
  );
}
