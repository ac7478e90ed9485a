/**
 * "Only the latest answer lands": each `begin` starts an attempt and returns its test, true until a
 * later attempt begins or `drop` abandons every attempt under way. An answer is applied only while
 * its attempt's test holds.
 */
export interface LatestAnswer {
  begin(): () => boolean;
  drop(): void;
}

export function latestAnswer(): LatestAnswer {
  let latest = 0;
  return {
    begin() {
      const mine = ++latest;
      return () => mine === latest;
    },
    drop() {
      latest++;
    },
  };
}
