// The interface's lint: the hooks' rules, type-only imports written as such, and imports ordered
// packages first, then the project's own files. `npm run lint` runs it; so does `make test`.
import js from '@eslint/js';
import { defineConfig } from 'eslint/config';
import importX from 'eslint-plugin-import-x';
import reactHooks from 'eslint-plugin-react-hooks';
import tseslint from 'typescript-eslint';

export default defineConfig(
  { ignores: ['node_modules/', 'dist*/'] },
  js.configs.recommended,
  tseslint.configs.recommended,
  reactHooks.configs.flat.recommended,
  {
    files: ['**/*.{ts,tsx}'],
    plugins: { 'import-x': importX },
    rules: {
      'react-hooks/exhaustive-deps': 'error',
      // Two rules written for the React Compiler, which this interface does not use: a ref read
      // while drawing (the quit dialog keeps its last counts while it closes) and a state reset at
      // the start of an effect (a lookup or a load starting over) are the intended behaviour here.
      'react-hooks/refs': 'off',
      'react-hooks/set-state-in-effect': 'off',
      '@typescript-eslint/consistent-type-imports': 'error',
      // As the compiler's noUnusedParameters: a parameter named with a leading _ is meant unused.
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_' }],
      'import-x/order': ['error', { groups: [['builtin', 'external'], ['parent', 'sibling', 'index']] }],
      'import-x/no-duplicates': 'error',
    },
  },
);
