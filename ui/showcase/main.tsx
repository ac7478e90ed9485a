import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../theme/fonts.css';
import '../theme/tokens.css';
import '../theme/base.css';
import './showcase.css';
import { Showcase } from './Showcase';

// The showcase is a plain page: its controls move from the start.
document.documentElement.dataset.shown = '';

const root = document.getElementById('root');
if (!root) throw new Error('missing #root element');

createRoot(root).render(
  <StrictMode>
    <Showcase />
  </StrictMode>,
);
