import { beforeEach, describe, expect, it, vi } from 'vitest';
import { dismiss, push, runAction, toast, useToastStore } from './useToastStore';

const shown = () => useToastStore.getState().toasts.map((x) => [x.id, x.text, x.leaving]);

beforeEach(() => {
  useToastStore.setState(useToastStore.getInitialState(), true);
});

describe('toast store', () => {
  it('numbers toasts from 1 and keeps the four newest, dropping the oldest at once', () => {
    for (const text of ['a', 'b', 'c', 'd']) push('info', text);
    dismiss(2);
    expect(toast.error('e')).toBe(5);

    // 2 was leaving, but the cap drops 1 at once and 2 keeps its animation.
    expect(shown()).toEqual([
      [2, 'b', true],
      [3, 'c', false],
      [4, 'd', false],
      [5, 'e', false],
    ]);
    toast.success('f');
    expect(shown().map(([id]) => id)).toEqual([3, 4, 5, 6]);
    expect(useToastStore.getState().toasts.map((x) => x.type)).toEqual(['info', 'info', 'error', 'success']);
  });

  it.each([
    { opts: undefined, duration: 4500 },
    { opts: { action: { label: 'Undo', fn: () => {} } }, duration: 8000 },
    { opts: { duration: 12000 }, duration: 12000 },
    { opts: { action: { label: 'Update', fn: () => {} }, duration: 12000 }, duration: 12000 },
  ])('gives a toast with $opts a life of $duration ms', ({ opts, duration }) => {
    const id = toast.warning('x', opts);
    expect(useToastStore.getState().toasts.find((x) => x.id === id)?.duration).toBe(duration);
  });

  it('runs an action once and lets the toast leave, even when the action throws', () => {
    const fn = vi.fn();
    const id = toast.info('Removed', { action: { label: 'Undo', fn } });
    runAction(id);
    runAction(id);
    expect(fn).toHaveBeenCalledTimes(1);
    expect(shown()).toEqual([[id, 'Removed', true]]);

    const failing = toast.info('Broken', {
      action: {
        label: 'Go',
        fn: () => {
          throw new Error('boom');
        },
      },
    });
    expect(() => runAction(failing)).toThrow('boom');
    expect(shown()[1]).toEqual([failing, 'Broken', true]);
  });
});
