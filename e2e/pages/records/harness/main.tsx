// The record list pieces in a real browser: pull to refresh over a list with a scrollable inner list.
import { createRoot } from 'react-dom/client';
import { PullToRefresh } from '../../../../ui/records/lists';
import { PatientOverview } from '../../../../ui/records/patient';

const scene = new URLSearchParams(window.location.search).get('scene') ?? 'pull';

declare global {
  interface Window {
    __refreshes: number;
  }
}
window.__refreshes = 0;

const DAY = 86_400_000;
const now = Date.now();
const scored = (id: number, daysAgo: number, score: unknown) => ({
  id,
  created_at: new Date(now - daysAgo * DAY).toISOString(),
  ai_analysis: JSON.stringify({ vyqScore: score }),
});

/** The overview below a screen of other content: the trend card starts out of view. */
function TrendScene() {
  return (
    <div id="scroller" style={{ height: '100vh', overflowY: 'auto' }}>
      <div style={{ height: 2000 }}>above the overview</div>
      <PatientOverview
        now={now}
        patient={{
          id: 2,
          first_name: 'Adam',
          last_name: 'Smith',
          dob: '1990-05-01T00:00:00.000Z',
          gender: 'M',
          reports: [scored(1, 1, 80), scored(2, 4, 50), scored(3, 9, 49), scored(4, 15, '72'), scored(5, 31, 95)],
        }}
      />
    </div>
  );
}

function PullScene() {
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

createRoot(document.getElementById('root')!).render(scene === 'trend' ? <TrendScene /> : <PullScene />);
