import { useEffect } from 'react';
import { extractLinks } from '../lib/links';
import { handOverText } from '../stores/useInputStore';
import { dragEnded, dragEntered, dragLeft } from '../stores/useFrameStore';

/** Dragged text or links; files alone are not taken. */
function acceptable(e: DragEvent): boolean {
  const types = e.dataTransfer?.types;
  if (!types) return false;
  return Array.from(types).some((type) => type === 'text/plain' || type === 'text/uri-list');
}

function onDragEnter(e: DragEvent): void {
  if (!acceptable(e)) return;
  e.preventDefault();
  dragEntered();
}

function onDragOver(e: DragEvent): void {
  if (!acceptable(e)) return;
  e.preventDefault();
  if (e.dataTransfer) e.dataTransfer.dropEffect = 'copy';
}

/** Every element the drag passes over sends its own enter and leave, hence the depth count. */
function onDragLeave(): void {
  dragLeft();
}

/** The dropped links, one per line, or the dropped text itself when it holds none. */
function onDrop(e: DragEvent): void {
  dragEnded();
  if (!acceptable(e) || !e.dataTransfer) return;
  e.preventDefault();
  const text = (e.dataTransfer.getData('text/uri-list') || e.dataTransfer.getData('text/plain')).trim();
  const links = extractLinks(text);
  handOverText(links.length > 0 ? links.join('\n') : text);
}

/** Links and text dropped anywhere on the window go to the download input. */
export function useDropLinks(): void {
  useEffect(() => {
    window.addEventListener('dragenter', onDragEnter);
    window.addEventListener('dragover', onDragOver);
    window.addEventListener('dragleave', onDragLeave);
    window.addEventListener('drop', onDrop);
    return () => {
      window.removeEventListener('dragenter', onDragEnter);
      window.removeEventListener('dragover', onDragOver);
      window.removeEventListener('dragleave', onDragLeave);
      window.removeEventListener('drop', onDrop);
    };
  }, []);
}
