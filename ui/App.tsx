import { useEffect, useState } from 'react';

export function App({ version }: { version: Promise<string | null> }) {
  const [shown, setShown] = useState<string | null>(null);
  useEffect(() => {
    let live = true;
    void version.then((v) => live && setShown(v));
    return () => {
      live = false;
    };
  }, [version]);
  return (
    <main style={{ color: '#fff', fontFamily: 'sans-serif', padding: 24 }}>
      <h1>Velmora</h1>
      {shown && <p data-testid="app-version">{shown}</p>}
    </main>
  );
}
