import { useEffect } from 'react';
import { invoke } from './bridge';
import { ToolStatusPage } from './pages/ToolStatusPage';
import { refreshTools } from './stores/useToolStore';

/** Shows the host window once the first render has been painted. */
function useShowWhenPainted() {
  useEffect(() => {
    let inner = 0;
    const outer = requestAnimationFrame(() => {
      inner = requestAnimationFrame(() => {
        invoke('show_main').catch((err) => console.error('show_main failed:', err));
      });
    });
    return () => {
      cancelAnimationFrame(outer);
      cancelAnimationFrame(inner);
    };
  }, []);
}

export function App() {
  useEffect(() => {
    void refreshTools();
  }, []);
  useShowWhenPainted();
  return (
    <main className="app">
      <ToolStatusPage />
    </main>
  );
}
