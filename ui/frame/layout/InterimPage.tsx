// The plain page of an address that names no screen; it shows the running version.
import { useEffect, useState, type ReactNode } from 'react';
import { getAppVersion } from '../platform/platformInfo';
import { useMountScope } from '../scope/usePageScope';

export function AppVersionLine() {
  const [version, setVersion] = useState<string | null>(null);
  const mountScope = useMountScope();
  useEffect(() => {
    const scope = mountScope();
    void getAppVersion().then((v) => scope.holds() && setVersion(v));
  }, [mountScope]);
  return version ? <p data-testid="app-version">{version}</p> : null;
}

export function InterimPage({ title, children }: { title?: string; children?: ReactNode }) {
  return (
    <main className="interim-page" style={{ color: '#fff', fontFamily: 'sans-serif', padding: 24 }}>
      {title ? <h1>{title}</h1> : null}
      {children}
      <AppVersionLine />
    </main>
  );
}
