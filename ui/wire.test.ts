import { describe, expect, it } from 'vitest';
import sharedWire from '../tests/shared/wire.json';
import {
  COMMAND_ARGS,
  DUP_POLICIES,
  LIST_KINDS,
  EVENT_NAMES,
  HOST_OP_ARGS,
  NAME_TEMPLATES,
  QUALITIES,
  SOURCES,
  STAGES,
  TOOL_IDS,
  WINDOW_MODES,
} from './wire';

// The interface's side of tests/shared/wire.json, which the backend's wire_table.test.cpp holds
// too: a command, a key or a closed set's text renamed on one side fails both.
describe('the wire, as both sides declare it', () => {
  it('names the same commands with the same argument keys and kinds', () => {
    expect(COMMAND_ARGS).toEqual(sharedWire.commands);
  });

  it('names the same host operations with the same argument keys and kinds', () => {
    expect(HOST_OP_ARGS).toEqual(sharedWire.host);
  });

  it('names the same events', () => {
    expect([...EVENT_NAMES].sort()).toEqual([...sharedWire.events].sort());
  });

  // The order of a set is no part of the wire.
  it.each([
    ['stage', STAGES],
    ['source', SOURCES],
    ['tool', TOOL_IDS],
    ['window_mode', WINDOW_MODES],
    ['quality', QUALITIES],
    ['name_tpl', NAME_TEMPLATES],
    ['dup', DUP_POLICIES],
    ['list_kind', LIST_KINDS],
  ] as const)('holds the same texts for the set %s', (name, ours) => {
    expect([...ours].sort()).toEqual([...sharedWire.sets[name]].sort());
  });
});
