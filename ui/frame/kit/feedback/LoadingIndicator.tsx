// The pulsing heart shown wherever something loads.

export function HeartPulseIcon({ size = 48 }: { size?: number }) {
  return (
    <svg width={size} height={size} viewBox="0 0 24 24" fill="none" aria-hidden="true" className="heart-pulse-icon">
      <path
        d="M12 21s-7.5-4.6-9.6-9.3C.9 8.3 3 4.5 6.7 4.5c2.1 0 3.6 1.2 4.3 2.5.7-1.3 2.2-2.5 4.3-2.5 3.7 0 5.8 3.8 4.3 7.2C19.5 16.4 12 21 12 21z"
        fill="currentColor"
      />
      <path d="M3.5 12h4l1.6-3 2.4 6 2-4.5 1.2 1.5h5.8" stroke="#ffffff" strokeWidth="1.6" strokeLinecap="round" strokeLinejoin="round" />
    </svg>
  );
}

export function LoadingIndicator({ message }: { message?: string }) {
  return (
    <div className="loading-indicator" role="status">
      <span className="loading-indicator-heart">
        <HeartPulseIcon />
      </span>
      {message ? <div className="loading-indicator-message">{message}</div> : null}
    </div>
  );
}
