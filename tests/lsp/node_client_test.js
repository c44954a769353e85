// The server under the protocol library that editors build on: every
// feature once through a real client, and the client's view of errors.
//   node node_client_test.js SERVER
const assert = require('assert');
const cp = require('child_process');
const path = require('path');
const rpc = require('vscode-languageserver-protocol/node');
const {dir, MAIN, PART} = require('./lsp_fixture');

const server = process.argv[2];
const uri = (name) => 'file://' + path.join(dir, name);

function start() {
  const child = cp.spawn(server, [], {stdio: ['pipe', 'pipe', 'inherit']});
  const connection = rpc.createMessageConnection(new rpc.StreamMessageReader(child.stdout),
                                                 new rpc.StreamMessageWriter(child.stdin));
  const diagnostics = new Map();
  const waiters = [];
  connection.onNotification(rpc.PublishDiagnosticsNotification.type, (p) => {
    diagnostics.set(p.uri, p.diagnostics);
    for (const w of waiters.splice(0)) w();
  });
  connection.listen();
  // The next diagnostics of `u` that satisfy `test`.
  async function diagnosticsOf(u, test = () => true) {
    const deadline = Date.now() + 5000;
    while (!(diagnostics.has(u) && test(diagnostics.get(u)))) {
      if (Date.now() > deadline) throw new Error('no diagnostics for ' + u);
      await new Promise((resolve) => { waiters.push(resolve); setTimeout(resolve, 100); });
    }
    return diagnostics.get(u);
  }
  return {child, connection, diagnostics, diagnosticsOf};
}

const at = (name, line, character) => ({textDocument: {uri: uri(name)}, position: {line, character}});

async function main() {
  const {child, connection, diagnostics, diagnosticsOf} = start();
  const init = await connection.sendRequest(rpc.InitializeRequest.type,
                                            {processId: process.pid, rootUri: 'file://' + dir, capabilities: {},
                                             initializationOptions: {debounceMs: 50}});
  assert.strictEqual(init.capabilities.textDocumentSync.change, rpc.TextDocumentSyncKind.Incremental);
  connection.sendNotification(rpc.InitializedNotification.type, {});
  connection.sendNotification(rpc.DidOpenTextDocumentNotification.type,
                              {textDocument: {uri: uri('MAIN.PRG'), languageId: 'tavro', version: 1, text: MAIN}});

  // Warnings carry their -W name; the '@' before a constant and the unused label.
  let found = await diagnosticsOf(uri('MAIN.PRG'));
  const codes = found.map((d) => d.code).sort();
  assert.deepStrictEqual(codes, ['indirect-constant', 'unused-label']);
  const indirect = found.find((d) => d.code === 'indirect-constant');
  assert.deepStrictEqual(indirect.range.start, {line: 4, character: 22});

  // An incremental change: an error at the operand, then mended.
  connection.sendNotification(rpc.DidChangeTextDocumentNotification.type, {
    textDocument: {uri: uri('MAIN.PRG'), version: 2},
    contentChanges: [{range: {start: {line: 3, character: 17}, end: {line: 3, character: 22}}, text: 'M.99999.0'}],
  });
  found = await diagnosticsOf(uri('MAIN.PRG'), (ds) => ds.some((d) => d.severity === 1));
  connection.sendNotification(rpc.DidChangeTextDocumentNotification.type, {
    textDocument: {uri: uri('MAIN.PRG'), version: 3},
    contentChanges: [{range: {start: {line: 3, character: 17}, end: {line: 3, character: 26}}, text: 'M.0.2'}],
  });
  found = await diagnosticsOf(uri('MAIN.PRG'), (ds) => !ds.some((d) => d.severity === 1));

  // A change to the included part diagnoses the program that includes it.
  connection.sendNotification(rpc.DidOpenTextDocumentNotification.type,
                              {textDocument: {uri: uri('PART.PRG'), languageId: 'tavro', version: 1, text: PART}});
  await diagnosticsOf(uri('PART.PRG'));
  connection.sendNotification(rpc.DidChangeTextDocumentNotification.type, {
    textDocument: {uri: uri('PART.PRG'), version: 2},
    contentChanges: [{range: {start: {line: 2, character: 0}, end: {line: 2, character: 0}}, text: '         LD      NOWHERE\r\n'}],
  });
  found = await diagnosticsOf(uri('PART.PRG'), (ds) => ds.some((d) => d.severity === 1));
  assert.ok(found.some((d) => d.range.start.line === 2), JSON.stringify(found));

  // Navigation: definition, references, highlight kinds.
  const definition = await connection.sendRequest(rpc.DefinitionRequest.type, at('MAIN.PRG', 9, 18));
  assert.deepStrictEqual(definition.range.start, {line: 0, character: 0});
  const include = await connection.sendRequest(rpc.DefinitionRequest.type, at('MAIN.PRG', 5, 18));
  assert.strictEqual(include.uri, uri('PART.PRG'));
  const references = await connection.sendRequest(rpc.ReferencesRequest.type,
                                                  {...at('MAIN.PRG', 2, 18), context: {includeDeclaration: true}});
  assert.deepStrictEqual(references.map((r) => path.basename(r.uri)).sort(), ['MAIN.PRG', 'MAIN.PRG', 'MAIN.PRG', 'PART.PRG']);
  const highlights = await connection.sendRequest(rpc.DocumentHighlightRequest.type, at('PART.PRG', 0, 1));
  assert.deepStrictEqual(highlights.map((h) => h.kind).sort(), [1, 3]);

  // Rename: refusals with their message, then a label of the part renamed
  // in every program that includes it.
  const lampReferences = await connection.sendRequest(rpc.ReferencesRequest.type,
                                                      {...at('PART.PRG', 3, 18), context: {includeDeclaration: false}});
  assert.deepStrictEqual(lampReferences.map((r) => path.basename(r.uri)).sort(), ['OTHER.PRG', 'PART.PRG']);
  const prepared = await connection.sendRequest(rpc.PrepareRenameRequest.type, at('PART.PRG', 3, 18));
  assert.strictEqual(prepared.placeholder, 'LAMP');
  for (const [name, message] of [['A', /short form of AND/], ['MOV1', /mnemonic/], ['START', /already defined/],
                                 ['X'.repeat(33), /too long/], ['1ST', /begins with a letter/]]) {
    await assert.rejects(connection.sendRequest(rpc.RenameRequest.type, {...at('PART.PRG', 3, 18), newName: name}),
                         (e) => message.test(e.message));
  }
  const edit = await connection.sendRequest(rpc.RenameRequest.type, {...at('PART.PRG', 3, 18), newName: 'PILOT'});
  assert.deepStrictEqual(Object.keys(edit.changes).map((u) => path.basename(u)).sort(), ['OTHER.PRG', 'PART.PRG']);
  assert.strictEqual(edit.changes[uri('PART.PRG')].length, 2);

  // Hover: the operand's facts, the instruction's code under the INI's /E.
  const operand = await connection.sendRequest(rpc.HoverRequest.type, at('MAIN.PRG', 2, 18));
  assert.match(operand.contents.value, /area M, address 9000H, bit 0/);
  assert.match(operand.contents.value, /reads 3, writes 0/);
  assert.match(operand.contents.value, /the Start key/);
  const instruction = await connection.sendRequest(rpc.HoverRequest.type, at('MAIN.PRG', 4, 10));
  assert.match(instruction.contents.value, /MOV1 byte1 byte2/);
  assert.match(instruction.contents.value, /firmware routine MOV1 at 1015H \(entry 7\)/);
  assert.match(instruction.contents.value, /fewest cycles: \d+/);

  // Symbols and completion.
  const symbols = await connection.sendRequest(rpc.DocumentSymbolRequest.type, {textDocument: {uri: uri('MAIN.PRG')}});
  assert.deepStrictEqual(symbols.map((s) => s.name), ['START', 'SPARE', 'SUB1']);
  const everywhere = await connection.sendRequest(rpc.WorkspaceSymbolRequest.type, {query: 'lam'});
  assert.deepStrictEqual(everywhere.map((s) => s.name), ['LAMP']);
  const mnemonics = await connection.sendRequest(rpc.CompletionRequest.type, at('MAIN.PRG', 3, 10));
  assert.ok(mnemonics.items.some((i) => i.label === 'MOVBLK'));
  const labels = await connection.sendRequest(rpc.CompletionRequest.type, at('MAIN.PRG', 6, 17));
  assert.deepStrictEqual(labels.items.map((i) => i.label), ['SUB1']);

  // Quick fixes for the two warnings.
  const ds = diagnostics.get(uri('MAIN.PRG'));
  const actions = await connection.sendRequest(rpc.CodeActionRequest.type,
                                               {textDocument: {uri: uri('MAIN.PRG')}, range: ds[0].range,
                                                context: {diagnostics: ds}});
  assert.deepStrictEqual(actions.map((a) => a.title).sort(),
                         ["Drop the '@' before the constant", 'Remove the unused operand label']);

  // Errors the client sees as errors.
  await assert.rejects(connection.sendRequest('tavro/nothing', {}), (e) => e.code === rpc.ErrorCodes.MethodNotFound);
  await assert.rejects(connection.sendRequest(rpc.HoverRequest.type, at('NOWHERE.PRG', 0, 0)),
                       (e) => e.code === rpc.ErrorCodes.InvalidParams);

  // A 1-MB line goes through the pipe and is diagnosed like any other.
  const big = MAIN + "' " + 'x'.repeat(1 << 20) + '\r\n';
  connection.sendNotification(rpc.DidOpenTextDocumentNotification.type,
                              {textDocument: {uri: uri('BIG.PRG'), languageId: 'tavro', version: 1, text: big}});
  assert.strictEqual((await diagnosticsOf(uri('BIG.PRG'))).length, 2);

  await connection.sendRequest(rpc.ShutdownRequest.type);
  connection.sendNotification(rpc.ExitNotification.type);
  const code = await new Promise((resolve) => child.on('exit', resolve));
  assert.strictEqual(code, 0);

  // Binary bytes where a body should be: a parse error, and the next
  // message is answered.
  const raw = cp.spawn(server, [], {stdio: ['pipe', 'pipe', 'inherit']});
  const initialize = JSON.stringify({jsonrpc: '2.0', id: 1, method: 'initialize', params: {capabilities: {}}});
  raw.stdin.write(Buffer.concat([Buffer.from('Content-Length: 4\r\n\r\n'), Buffer.from([0, 0xff, 0xfe, 1]),
                                 Buffer.from(`Content-Length: ${initialize.length}\r\n\r\n${initialize}`)]));
  const replies = await new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('no answer to binary bytes')), 5000);
    raw.stdout.on('data', (d) => {
      text += d.toString('latin1');
      const bodies = text.split(/Content-Length: \d+\r\n\r\n/).filter((b) => b).map((b) => JSON.parse(b));
      if (bodies.some((b) => b.id === 1)) { clearTimeout(timer); resolve(bodies); }
    });
  });
  assert.strictEqual(replies[0].error.code, rpc.ErrorCodes.ParseError);
  assert.ok(replies[1].result.capabilities);
  raw.stdin.end();
  assert.strictEqual(await new Promise((resolve) => raw.on('exit', resolve)), 1);

  // A client that goes away without shutdown: the server ends by itself.
  const quitter = cp.spawn(server, [], {stdio: ['pipe', 'ignore', 'inherit']});
  quitter.stdin.end('Content-Length: 5\r\n\r\n{"a":');
  const quit = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('server still running')), 5000);
    quitter.on('exit', (c) => { clearTimeout(timer); resolve(c); });
  });
  assert.strictEqual(quit, 1);
  console.log('node client: all passed');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
