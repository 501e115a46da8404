// ESLint for the interface, the end-to-end harnesses, the benchmarks and the stand-ins
// (scripts/rules/eslint.sh runs it): the recommended JavaScript and typescript-eslint rules,
// the rules of hooks, and the room rule of scripts/eslint/rooms.js.
import js from '@eslint/js';
import { defineConfig } from 'eslint/config';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import tseslint from 'typescript-eslint';
import rooms from './scripts/eslint/rooms.js';

export default defineConfig(
  { ignores: ['node_modules/', 'out/', 'build*/', 'ui/public/'] },
  js.configs.recommended,
  tseslint.configs.recommended,
  {
    rules: {
      // A leading underscore marks what is unused on purpose (an interface's parameter, a field left out of a copy).
      '@typescript-eslint/no-unused-vars': [
        'error',
        { argsIgnorePattern: '^_', varsIgnorePattern: '^_', caughtErrorsIgnorePattern: '^_', ignoreRestSiblings: true },
      ],
      // `let timer; const stop = () => clearTimeout(timer); timer = setTimeout(stop)`: declared before its first use.
      'prefer-const': ['error', { ignoreReadBeforeAssign: true }],
    },
  },
  {
    files: ['ui/**/*.{ts,tsx}'],
    languageOptions: { globals: globals.browser },
    plugins: { 'react-hooks': reactHooks },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
    },
  },
  {
    files: ['e2e/**', 'bench/**', 'standins/**', 'scripts/**', '*.js', 'ui/*.config.ts'],
    languageOptions: { globals: globals.node },
  },
  {
    files: ['**/*.{ts,tsx,js,mjs,cjs}'],
    plugins: { rooms },
    rules: { 'rooms/room-imports': 'error' },
  },
);
