import { useEffect } from 'react';
import { invoke } from './bridge';
import { ToastStack } from './feedback/ToastStack';
import { useLanguage } from './i18n/useLanguage';
import { ToolStatusPage } from './pages/ToolStatusPage';
import { refreshTools } from './stores/useToolStore';
import { useThemeEffects } from './theme/useThemeEffects';

/**
 * Once the first render has been painted: show the host window, then check the tools. The check
 * starts three processes; started earlier, they would compete with the first paint.
 */
function useStartWhenPainted() {
  useEffect(() => {
    let inner = 0;
    const outer = requestAnimationFrame(() => {
      inner = requestAnimationFrame(() => {
        invoke('show_main').catch((err) => console.error('show_main failed:', err));
        void refreshTools();
      });
    });
    return () => {
      cancelAnimationFrame(outer);
      cancelAnimationFrame(inner);
    };
  }, []);
}

export function App() {
  useThemeEffects();
  useLanguage();
  useStartWhenPainted();
  return (
    <main className="app">
      <ToolStatusPage />
      <ToastStack />
    </main>
  );
}
