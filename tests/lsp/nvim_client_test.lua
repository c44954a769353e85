-- The server under Neovim's built-in client, headless:
--   TAVRO_LSP=SERVER TAVRO_WORKSPACE=DIR nvim --headless -u NONE -c 'luafile nvim_client_test.lua'
-- Ends Neovim with exit code 0 when every check passed, 1 otherwise.
local server = os.getenv('TAVRO_LSP')
local dir = os.getenv('TAVRO_WORKSPACE')
local failures = 0

local function check(ok, what)
  if not ok then
    failures = failures + 1
    io.stderr:write('FAILED: ' .. what .. '\n')
  end
end

local function finish()
  io.stderr:write(failures == 0 and 'neovim client: all passed\n' or (failures .. ' checks failed\n'))
  vim.cmd(failures == 0 and 'qall!' or 'cquit!')
end

local ok, err = pcall(function()
  local client_id = vim.lsp.start_client({
    cmd = { server },
    root_dir = dir,
    init_options = { debounceMs = 50 },
  })
  vim.cmd('edit ' .. dir .. '/MAIN.PRG')
  local buf = vim.api.nvim_get_current_buf()
  vim.lsp.buf_attach_client(buf, client_id)
  local client = vim.lsp.get_client_by_id(client_id)
  check(vim.wait(5000, function() return client.initialized end), 'the client initializes')

  local function diagnostics(test)
    return vim.wait(5000, function() return test(vim.diagnostic.get(buf)) end, 20)
  end
  check(diagnostics(function(ds) return #ds == 2 end), 'two warnings on open')
  local codes = {}
  for _, d in ipairs(vim.diagnostic.get(buf)) do codes[#codes + 1] = d.user_data.lsp.code end
  table.sort(codes)
  check(vim.deep_equal(codes, { 'indirect-constant', 'unused-label' }), 'warnings carry their -W names')

  -- An edit of one line: the client sends it as an incremental change.
  vim.api.nvim_buf_set_lines(buf, 3, 4, false, { '         OUT     M.99999.0' })
  check(diagnostics(function(ds)
    for _, d in ipairs(ds) do
      if d.severity == vim.diagnostic.severity.ERROR and d.lnum == 3 then return true end
    end
    return false
  end), 'the error of an edited line')
  vim.api.nvim_buf_set_lines(buf, 3, 4, false, { '         OUT     M.0.2' })
  check(diagnostics(function(ds) return #ds == 2 end), 'the error goes with its mend')

  local function request(method, line, character, extra)
    local params = { textDocument = { uri = vim.uri_from_bufnr(buf) }, position = { line = line, character = character } }
    for k, v in pairs(extra or {}) do params[k] = v end
    local reply = client.request_sync(method, params, 5000, buf)
    return reply and reply.result, reply and reply.err
  end

  local def = request('textDocument/definition', 9, 18)
  check(def and def.range.start.line == 0, 'definition of START')
  local inc = request('textDocument/definition', 5, 18)
  check(inc and inc.uri:match('PART%.PRG$'), 'definition of the INCLUDE word')
  local refs = request('textDocument/references', 2, 18, { context = { includeDeclaration = false } })
  check(refs and #refs == 3, 'references of START in the program and its part')
  local marks = request('textDocument/documentHighlight', 3, 18)
  check(marks and #marks == 1 and marks[1].kind == 3, 'a write highlighted as a write')
  local hover = request('textDocument/hover', 4, 10)
  check(hover and hover.contents.value:match('firmware routine MOV1 at 1015H'), 'hover of MOV1 under the INI options')
  local prepared = request('textDocument/prepareRename', 0, 2)
  check(prepared and prepared.placeholder == 'START', 'prepareRename of START')
  local _, refused = request('textDocument/rename', 0, 2, { newName = 'OL' })
  check(refused and refused.message:match('short form of ORLD'), 'a short form refused')
  local edit = request('textDocument/rename', 0, 2, { newName = 'GO' })
  check(edit and edit.changes and #edit.changes[vim.uri_from_bufnr(buf)] == 3, 'rename of START in its program')
  local symbols = request('textDocument/documentSymbol', 0, 0)
  check(symbols and #symbols == 3, 'document symbols')
  local items = request('textDocument/completion', 6, 17)
  check(items and #items.items == 1 and items.items[1].label == 'SUB1', 'program labels after GOSUB')

  client.stop()
  check(vim.wait(5000, function() return client.is_stopped() end), 'the server stops')
end)
if not ok then
  failures = failures + 1
  io.stderr:write('error: ' .. tostring(err) .. '\n')
end
finish()
