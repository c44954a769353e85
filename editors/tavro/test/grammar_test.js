// The TextMate grammar under the tokenizer that editors use: every token of
// EVERYTOKEN.PRG against the scopes written in EVERYTOKEN.scopes, and each
// mnemonic and short form the server completes (the compiler's instruction
// table) scoped as an instruction.
//   node grammar_test.js [--update] [SERVER]
const assert = require('assert');
const cp = require('child_process');
const fs = require('fs');
const path = require('path');
const oniguruma = require('vscode-oniguruma');
const textmate = require('vscode-textmate');

const here = __dirname;
const update = process.argv.includes('--update');
const server = process.argv.slice(2).find((a) => !a.startsWith('--'));

async function loadGrammar() {
  const wasm = fs.readFileSync(path.join(path.dirname(require.resolve('vscode-oniguruma')), 'onig.wasm'));
  await oniguruma.loadWASM(wasm.buffer);
  const registry = new textmate.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
      createOnigString: (s) => new oniguruma.OnigString(s),
    }),
    loadGrammar: async () =>
      textmate.parseRawGrammar(fs.readFileSync(path.join(here, '..', 'syntaxes', 'tavro.tmLanguage.json'), 'utf8'),
                               'tavro.tmLanguage.json'),
  });
  return registry.loadGrammar('source.tavro');
}

// "line:column text scope" for every token that is not blank, its
// innermost scope only.
function scopesOf(grammar, text) {
  const out = [];
  let state = textmate.INITIAL;
  text.split(/\r?\n/).forEach((line, n) => {
    const result = grammar.tokenizeLine(line, state);
    for (const t of result.tokens) {
      const piece = line.substring(t.startIndex, t.endIndex);
      if (piece.trim() === '') continue;
      out.push(`${n + 1}:${t.startIndex + 1} ${piece.trim()}  ${t.scopes[t.scopes.length - 1]}`);
    }
    state = result.ruleStack;
  });
  return out;
}

// The mnemonics and short forms, as the server completes them in a first word.
function serverMnemonics() {
  const body = (m) => { const s = JSON.stringify(m); return `Content-Length: ${Buffer.byteLength(s)}\r\n\r\n${s}`; };
  const uri = 'file://' + path.join(here, 'EVERYTOKEN.PRG');
  const input = [
    body({jsonrpc: '2.0', id: 1, method: 'initialize', params: {capabilities: {}}}),
    body({jsonrpc: '2.0', method: 'initialized', params: {}}),
    body({jsonrpc: '2.0', method: 'textDocument/didOpen',
          params: {textDocument: {uri, languageId: 'tavro', version: 1, text: 'END\r\n'}}}),
    body({jsonrpc: '2.0', id: 2, method: 'textDocument/completion',
          params: {textDocument: {uri}, position: {line: 0, character: 0}}}),
    body({jsonrpc: '2.0', id: 3, method: 'shutdown'}), body({jsonrpc: '2.0', method: 'exit'}),
  ].join('');
  const out = cp.execFileSync(server, [], {input}).toString('latin1');
  for (const part of out.split(/Content-Length: \d+\r\n\r\n/)) {
    if (!part.includes('"id":2')) continue;
    return JSON.parse(part).result.items.map((i) => i.label);
  }
  throw new Error('no completion from the server');
}

async function main() {
  const grammar = await loadGrammar();
  const expectedFile = path.join(here, 'EVERYTOKEN.scopes');
  const got = scopesOf(grammar, fs.readFileSync(path.join(here, 'EVERYTOKEN.PRG'), 'latin1'));
  if (update) {
    fs.writeFileSync(expectedFile, got.join('\n') + '\n');
    console.log('wrote ' + expectedFile);
  } else {
    const expected = fs.readFileSync(expectedFile, 'utf8').trimEnd().split('\n');
    assert.deepStrictEqual(got, expected);
  }
  if (server) {
    const instructions = /^keyword\.(other\.instruction|operator\.short-form|control\.(flow|jump|import)|other\.password)\.tavro$/;
    for (const word of serverMnemonics()) {
      const tokens = grammar.tokenizeLine('         ' + word + '  M.0.0', textmate.INITIAL).tokens;
      const first = tokens.find((t) => t.startIndex === 9);
      const scope = first.scopes[first.scopes.length - 1];
      assert.ok(first.endIndex === 9 + word.length && instructions.test(scope), `${word}: ${scope}`);
    }
  }
  console.log('grammar: all passed');
}

main().catch((e) => {
  console.error(e.message || e);
  process.exit(1);
});
