// Starts tavro-lsp for the documents of the language and hands it the
// "tavro" settings, both at start and when the server asks for them.
const vscode = require('vscode');
const {LanguageClient} = require('vscode-languageclient/node');

let client;

function settings() {
  const config = vscode.workspace.getConfiguration('tavro');
  const options = config.get('options');
  return options ? {options} : {};
}

function activate(context) {
  const command = vscode.workspace.getConfiguration('tavro').get('server.path') || 'tavro-lsp';
  client = new LanguageClient('tavro', 'TAVRO language server', {command}, {
    documentSelector: [{scheme: 'file', language: 'tavro'}],
    initializationOptions: settings(),
    synchronize: {configurationSection: 'tavro', fileEvents: vscode.workspace.createFileSystemWatcher('**/*.{PRG,prg,IOF,iof}')},
  });
  context.subscriptions.push({dispose: () => client && client.stop()});
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = {activate, deactivate};
