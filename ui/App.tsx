export function App() {
  return (
    <main style={{ color: '#fff', fontFamily: 'sans-serif', padding: 24 }}>
      <h1>Velmora</h1>
    </main>
  );
}
