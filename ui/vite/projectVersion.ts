import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

/** The top-level CMakeLists.txt: its project() holds the application's one version. */
export const kCMakeLists = fileURLToPath(new URL('../../CMakeLists.txt', import.meta.url));

/**
 * The version in project(tunelift VERSION x.y.z ...), read at build time so that the interface
 * shows the same version as the executable, in the dev server and in tests too.
 */
export function projectVersion(cmakeLists: string = readFileSync(kCMakeLists, 'utf8')): string {
  const match = /^\s*project\(\s*tunelift\s+VERSION\s+(\d+\.\d+\.\d+)\b/m.exec(cmakeLists);
  if (!match?.[1]) throw new Error(`no project(tunelift VERSION x.y.z ...) in ${kCMakeLists}`);
  return match[1];
}
