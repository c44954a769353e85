// The workspace both client tests open: a program that includes a part,
// a second program that includes it too, and the IDE's files naming the
// first program with the options /K64 /E.
const fs = require('fs');
const os = require('os');
const path = require('path');

const MAIN = [
  "START = M.0.0 ' the Start key",
  'SPARE = M.0.1',
  '         LD      START',
  '         OUT     M.0.2',
  '         MOV1    M.10 @K.5',
  '         INCLUDE PART',
  '         GOSUB   SUB1',
  '         END',
  'SUB1:',
  '         LD      START',
  '         OUT     M.0.3',
  '         RET',
  '',
].join('\r\n');
const PART = ["LAMP = M.1.0 ' panel lamp", '         LD      START', '         OUT     LAMP', ''].join('\r\n');
const OTHER = ['START = M.5.0', '         INCLUDE PART', '         LDNOT   LAMP', '         OUT     M.5.1', '         END', ''].join('\r\n');

function makeWorkspace() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tavro-lsp-'));
  fs.writeFileSync(path.join(dir, 'MAIN.PRG'), MAIN);
  fs.writeFileSync(path.join(dir, 'PART.PRG'), PART);
  fs.writeFileSync(path.join(dir, 'OTHER.PRG'), OTHER);
  fs.writeFileSync(path.join(dir, 'TAVROW32.INI'),
                   '[TAVROW32]\r\nSETUP=C:\\TAVROW32\\WORK\\DEFAULT.SET\r\n[LOGIC TYPES]\r\nLOGIC_TOT=1\r\nLOGIC_1=T64\r\n' +
                       'T64_OPTIONS=/B38400 /K64 /E /T20\r\n');
  fs.writeFileSync(path.join(dir, 'DEFAULT.SET'), '[SETUP]\r\nPROGRAM=C:\\TAVROW32\\WORK\\MAIN.PRG\r\nLOGIC=T64\r\n');
  return dir;
}

module.exports = {MAIN, PART, OTHER, makeWorkspace};
