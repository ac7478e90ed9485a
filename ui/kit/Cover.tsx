import { useState } from 'react';
import { Check, Music } from 'lucide-react';
import './Cover.css';

export interface CoverProps {
  /** Picture address; empty for none. */
  src: string;
  /** Width and height in pixels. */
  size: number;
  /** A tick badge in the corner: the track is saved. */
  done?: boolean;
}

/**
 * A square cover picture over a music-note placeholder. The picture loads lazily and without a
 * referrer (some image hosts refuse foreign referrers); when it fails, the placeholder stays.
 */
export function Cover({ src, size, done = false }: CoverProps) {
  const [failed, setFailed] = useState('');
  return (
    <span className="cover" style={{ width: size, height: size }} aria-hidden="true">
      <Music className="cover__placeholder" size={Math.round(size * 0.4)} />
      {src !== '' && failed !== src && (
        <img
          className="cover__img"
          src={src}
          alt=""
          loading="lazy"
          referrerPolicy="no-referrer"
          draggable={false}
          onError={() => setFailed(src)}
        />
      )}
      {done && (
        <span className="cover__badge">
          <Check size={14} strokeWidth={3} />
        </span>
      )}
    </span>
  );
}
