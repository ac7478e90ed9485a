import {
  cloneElement,
  useEffect,
  useId,
  useRef,
  useState,
  type FocusEvent,
  type HTMLAttributes,
  type KeyboardEvent,
  type PointerEvent,
  type ReactElement,
} from 'react';
import { createPortal } from 'react-dom';
import { cx } from './cx';
import { kTooltipDelayMs, placeTooltip, type TooltipSpot } from './tooltipPlacement';
import './Tooltip.css';

type TargetProps = HTMLAttributes<HTMLElement>;

/**
 * Shows `label` next to its one child after the pointer has rested on it, or it has had focus, for
 * a moment. The child receives the handlers itself, so no wrapper element changes the layout.
 */
export function Tooltip({ label, children }: { label: string; children: ReactElement<TargetProps> }) {
  const [spot, setSpot] = useState<TooltipSpot | null>(null);
  const timer = useRef<number | undefined>(undefined);
  // The focus that follows a press must not bring back the tooltip the press just hid.
  const pressed = useRef(false);
  const id = useId();
  const own = children.props;

  const cancel = () => window.clearTimeout(timer.current);
  const hide = () => {
    cancel();
    setSpot(null);
  };
  const arm = (el: HTMLElement) => {
    cancel();
    if (!label) return;
    timer.current = window.setTimeout(() => {
      setSpot(placeTooltip(el.getBoundingClientRect(), window.innerWidth));
    }, kTooltipDelayMs);
  };

  useEffect(() => cancel, []);

  // An element named by the same text gains nothing from also being described by it.
  const describes = spot !== null && label !== own['aria-label'];
  const describedBy = cx(own['aria-describedby'], describes && id) || undefined;

  const target = cloneElement(children, {
    'aria-describedby': describedBy,
    onPointerEnter: (e: PointerEvent<HTMLElement>) => {
      own.onPointerEnter?.(e);
      if (e.pointerType !== 'touch') arm(e.currentTarget);
    },
    onPointerLeave: (e: PointerEvent<HTMLElement>) => {
      own.onPointerLeave?.(e);
      pressed.current = false;
      hide();
    },
    onPointerDown: (e: PointerEvent<HTMLElement>) => {
      own.onPointerDown?.(e);
      pressed.current = true;
      hide();
    },
    onFocus: (e: FocusEvent<HTMLElement>) => {
      own.onFocus?.(e);
      if (!pressed.current) arm(e.currentTarget);
    },
    onBlur: (e: FocusEvent<HTMLElement>) => {
      own.onBlur?.(e);
      hide();
    },
    onKeyDown: (e: KeyboardEvent<HTMLElement>) => {
      own.onKeyDown?.(e);
      if (e.key === 'Escape') hide();
    },
  });

  return (
    <>
      {target}
      {spot &&
        createPortal(
          <div
            role="tooltip"
            id={id}
            className={cx('tooltip', spot.above ? 'tooltip--above' : 'tooltip--below')}
            style={{ left: spot.x, top: spot.y }}
          >
            {label}
          </div>,
          document.body,
        )}
    </>
  );
}
