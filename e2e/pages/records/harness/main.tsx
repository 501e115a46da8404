// The record list pieces in a real browser: pull to refresh over a list with a scrollable inner list.
import { createRoot } from 'react-dom/client';
import { PullToRefresh } from '../../../../ui/records/lists/PullToRefresh';

declare global {
  interface Window {
    __refreshes: number;
  }
}
window.__refreshes = 0;

function Scene() {
  return (
    <div style={{ height: '100vh' }}>
      <PullToRefresh
        onRefresh={async () => {
          window.__refreshes += 1;
          await new Promise((resolve) => setTimeout(resolve, 50));
        }}
      >
        <div id="inner" style={{ height: 300, overflowY: 'auto', background: '#123' }}>
          {Array.from({ length: 40 }, (_, i) => (
            <div key={i} style={{ height: 40 }}>
              inner {i}
            </div>
          ))}
        </div>
        {Array.from({ length: 30 }, (_, i) => (
          <div key={i} style={{ height: 60 }}>
            row {i}
          </div>
        ))}
      </PullToRefresh>
    </div>
  );
}

createRoot(document.getElementById('root')!).render(<Scene />);
