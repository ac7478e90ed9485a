import { ToastStack } from './feedback/ToastStack';
import { AboutDialog } from './frame/AboutDialog';
import { DropOverlay } from './frame/DropOverlay';
import { NavRail } from './frame/NavRail';
import { PageArea } from './frame/PageArea';
import { QuitDialog } from './frame/QuitDialog';
import { ShortcutsDialog } from './frame/ShortcutsDialog';
import { TitleBar } from './frame/TitleBar';
import { useDropLinks } from './frame/useDropLinks';
import { useShortcuts } from './frame/useShortcuts';
import { useStartup } from './frame/useStartup';
import { useWindowTitle } from './frame/useWindowTitle';
import { useDocumentLanguage } from './i18n/useLanguage';
import { useThemeEffects } from './theme/useThemeEffects';
import './App.css';

/**
 * The root: the window's frame around the pages. Its hooks hold the window-wide behaviour; the
 * pieces below read the frame store themselves, so a page switch or progress does not re-render
 * the root.
 */
export function App() {
  useThemeEffects();
  useDocumentLanguage();
  useStartup();
  useShortcuts();
  useDropLinks();
  useWindowTitle();
  return (
    <div className="frame">
      <TitleBar />
      <div className="frame__body">
        <NavRail />
        <PageArea />
      </div>
      <AboutDialog />
      <ShortcutsDialog />
      <QuitDialog />
      <DropOverlay />
      <ToastStack />
    </div>
  );
}
