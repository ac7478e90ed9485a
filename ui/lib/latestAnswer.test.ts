import { describe, expect, it } from 'vitest';
import { latestAnswer } from './latestAnswer';

describe('latest answer', () => {
  it('keeps only the newest attempt current, until it is dropped', () => {
    const answers = latestAnswer();
    const first = answers.begin();
    expect(first()).toBe(true);
    const second = answers.begin();
    expect([first(), second()]).toEqual([false, true]);
    answers.drop();
    expect([first(), second()]).toEqual([false, false]);
    expect(answers.begin()()).toBe(true);
  });

  it('keeps each instance on its own', () => {
    const a = latestAnswer();
    const b = latestAnswer();
    const current = a.begin();
    b.begin();
    b.drop();
    expect(current()).toBe(true);
  });
});
