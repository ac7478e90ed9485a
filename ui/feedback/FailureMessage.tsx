import { failureParts, t } from '../i18n/t';
import { FailureDetails } from './FailureDetails';

export interface FailureMessageProps {
  /** A message from the backend, or any rejection value. */
  message: unknown;
  /** The class of the sentence's paragraph. */
  textClassName: string;
}

/** A failure as a person reads it: its sentence, announced, then the tool's own words behind "Details". */
export function FailureMessage({ message, textClassName }: FailureMessageProps) {
  const { text, detail } = failureParts(message);
  return (
    <>
      <p className={`${textClassName} selectable`} role="alert">
        {text !== '' ? text : t('e.unknown')}
      </p>
      <FailureDetails detail={detail} />
    </>
  );
}
