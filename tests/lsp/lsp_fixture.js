// The workspace both client tests open (tests/lsp/workspace): a program
// that includes a part, a second program that includes it too, and the
// IDE's files naming the first program with the options /K64 /E. The
// server writes nothing, so the tests use the folder where it lies.
const fs = require('fs');
const path = require('path');

const dir = path.join(__dirname, 'workspace');
const read = (name) => fs.readFileSync(path.join(dir, name), 'latin1');

module.exports = {dir, MAIN: read('MAIN.PRG'), PART: read('PART.PRG'), OTHER: read('OTHER.PRG')};
