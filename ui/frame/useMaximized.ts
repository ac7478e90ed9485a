import { useEffect, useState } from 'react';
import { isDeskHost, onWindowResized, windowIsMaximized } from '../bridge';

/** Whether the window is maximized: asked once, then taken from every resize of the window. */
export function useMaximized(): boolean {
  const [maximized, setMaximized] = useState(false);
  useEffect(() => {
    if (!isDeskHost()) return;
    let resized = false;
    let live = true;
    // A resize that arrives before the first answer is newer than that answer.
    windowIsMaximized().then(
      (value) => {
        if (live && !resized) setMaximized(value === true);
      },
      () => {},
    );
    const off = onWindowResized((size) => {
      resized = true;
      setMaximized(size.maximized === true);
    });
    return () => {
      live = false;
      off();
    };
  }, []);
  return maximized;
}
