// Route changes on phones and tablets as a navigation stack: the direction of each change
// and the trail of detail pages (the query alone is no route change).
import { useRef, type ReactNode } from 'react';
import { useLocation } from 'react-router';
import { emptyTrail, nextTrail, type RouteDirection, type TrailState } from './routeTrail';
import { isRootPath } from './navigation';
import './signedIn.css';

export function NativeStackTransitions({ children }: { children: ReactNode }) {
  const { pathname } = useLocation();
  const trail = useRef<TrailState>(emptyTrail());
  const decided = useRef<{ path: string; direction: RouteDirection } | null>(null);
  // Decided while rendering the new path, once per path change.
  if (decided.current?.path !== pathname) {
    const next = nextTrail(trail.current, pathname);
    trail.current = next.state;
    decided.current = { path: pathname, direction: next.direction };
  }
  const detail = !isRootPath(pathname);
  return (
    <div className="stack-transition" data-direction={decided.current.direction} data-trail={trail.current.history.join(' ')}>
      <div className={`stack-transition-layer${detail ? ' stack-transition-detail' : ''}`} key={pathname}>
        {children}
      </div>
    </div>
  );
}
