import { useEffect, useId, useRef, useState } from 'react';
import { Check, ChevronDown, Copy } from 'lucide-react';
import { t } from '../i18n/t';
import { useLanguage } from '../i18n/useLanguage';
import { Button } from '../kit/Button';
import { cx } from '../kit/cx';
import './FailureDetails.css';

/** How long the Copy button says "Copied", in milliseconds. */
const kCopiedMs = 2000;

/**
 * Puts `text` on the clipboard: the web view's clipboard, else the browser's copy command on the
 * block's own text (selected, so the user can still copy it by hand when both fail).
 */
async function copyText(text: string, block: HTMLElement | null): Promise<boolean> {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    if (!block) return false;
    const selection = window.getSelection();
    selection?.selectAllChildren(block);
    try {
      return document.execCommand('copy');
    } catch {
      return false;
    }
  }
}

export interface FailureDetailsProps {
  /** The tool's own words behind a failure; nothing is drawn when it is empty. */
  detail: string;
  className?: string;
  /** Told when the block opens or closes. */
  onOpenChange?: (open: boolean) => void;
}

/**
 * A "Details" button under a failure's sentence that opens the raw text behind it: selectable,
 * in a fixed-width font, with a button that copies it. Closed at first.
 */
export function FailureDetails({ detail, className, onOpenChange }: FailureDetailsProps) {
  useLanguage();
  const id = useId();
  const [open, setOpen] = useState(false);
  const [copied, setCopied] = useState(false);
  const block = useRef<HTMLPreElement>(null);

  useEffect(() => {
    if (!copied) return;
    const timer = setTimeout(() => setCopied(false), kCopiedMs);
    return () => clearTimeout(timer);
  }, [copied]);

  if (detail === '') return null;

  const toggle = () => {
    setOpen(!open);
    onOpenChange?.(!open);
  };
  const copy = async () => {
    if (await copyText(detail, block.current)) setCopied(true);
  };

  return (
    <div className={cx('failure-details', open && 'failure-details--open', className)}>
      <Button
        variant="text"
        size="sm"
        className="failure-details__toggle"
        icon={<ChevronDown />}
        aria-expanded={open}
        aria-controls={open ? id : undefined}
        onClick={toggle}
      >
        {t('b.details')}
      </Button>
      {open && (
        <div className="failure-details__panel" id={id}>
          <pre className="failure-details__text selectable" ref={block} tabIndex={0}>
            {detail}
          </pre>
          <Button
            variant="text"
            size="sm"
            className="failure-details__copy"
            icon={copied ? <Check /> : <Copy />}
            onClick={() => void copy()}
          >
            <span aria-live="polite">{copied ? t('b.copied') : t('b.copy')}</span>
          </Button>
        </div>
      )}
    </div>
  );
}
