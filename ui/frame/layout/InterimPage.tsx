// A plain page for routes whose screens are not built yet; it shows the running version.
import { useEffect, useState } from 'react';
import { getAppVersion } from '../platform/platformInfo';

export function InterimPage({ title, children }: { title: string; children?: React.ReactNode }) {
  const [version, setVersion] = useState<string | null>(null);
  useEffect(() => {
    let live = true;
    void getAppVersion().then((v) => live && setVersion(v));
    return () => {
      live = false;
    };
  }, []);
  return (
    <main className="interim-page" style={{ color: '#fff', fontFamily: 'sans-serif', padding: 24 }}>
      <h1>{title}</h1>
      {children}
      {version && <p data-testid="app-version">{version}</p>}
    </main>
  );
}
