// The page around the program, run before it (emscripten's pre-js): the
// browser's storage mounted and read before main, the command line made
// from the page's address, the row of buttons, and the one way in for every
// file the user gives (the file picker, a drop on the page, a file named in
// the address), which hands it to the machine as a file dropped on its window.

var KESTRANE_HOME = '/home/web_user';
var KESTRANE_FOLDER = KESTRANE_HOME + '/kestrane';
// Files the machine takes (or is to take: binaries and cartridges) are kept
// in the browser with its other files; anything else only for the refusal.
var KESTRANE_KEPT = /\.(k7|bin|m5)$/i;

Module['arguments'] = Module['arguments'] || [];
Module['print'] = function (text) { console.log(text); };
Module['printErr'] = function (text) { console.warn(text); };

Module['preRun'] = (Module['preRun'] || []).concat([function () {
  FS.mount(IDBFS, {}, KESTRANE_HOME);
  addRunDependency('kestrane-storage');
  FS.syncfs(true, function (error) {
    if (error) console.warn('Kestrane finds no storage in this browser: its files last until the page is left (' + error + ')');
    removeRunDependency('kestrane-storage');
  });
  var address = new URLSearchParams(location.search);
  if (address.get('keyboard') === 'character') Module['arguments'].push('--keyboard', 'character');
  var ahead = address.get('run-ahead');
  if (ahead !== null && /^[0-9]$/.test(ahead)) Module['arguments'].push('--run-ahead', ahead);
}]);

// A name for the file system from a name the outside gives: its last part,
// in letters, digits and a few signs, never a dot first, never empty.
function kestraneSafeName(name, fallback) {
  var base = String(name || '').split(/[\\/]/).pop();
  base = base.replace(/[^A-Za-z0-9._ ()+-]/g, '_').replace(/^[.\s]+/, '');
  if (base.length > 64) {
    var dot = base.lastIndexOf('.');
    var extension = dot > 0 && base.length - dot <= 8 ? base.slice(dot) : '';
    base = base.slice(0, 64 - extension.length) + extension;
  }
  return base || fallback;
}

function kestraneMakeFolder(path) {
  var at = '';
  path.split('/').forEach(function (part) {
    if (!part) return;
    at += '/' + part;
    try { FS.mkdir(at); } catch (e) { /* there already */ }
  });
}

function kestraneStatus(text) { document.getElementById('status').textContent = text; }

// The one way in for the user's files.
function kestraneOpen(name, bytes) {
  var safe = kestraneSafeName(name, 'file');
  if (/\.rom$/i.test(safe)) {
    // A ROM image is the machine's own: kept as mo5.rom, it runs from the next start.
    FS.writeFile(KESTRANE_FOLDER + '/mo5.rom', bytes);
    kestraneStatus('ROM kept in this browser: restarting with it');
    Module.kestrane.saved().then(function () { location.reload(); });
    return;
  }
  var folder = KESTRANE_KEPT.test(safe) ? KESTRANE_FOLDER + '/opened' : '/tmp/opened';
  kestraneMakeFolder(folder);
  FS.writeFile(folder + '/' + safe, bytes);
  Module.kestrane.push([6], folder + '/' + safe);
}
Module['kestraneOpen'] = kestraneOpen;

function kestraneOpenFile(file) {
  file.arrayBuffer().then(function (buffer) { kestraneOpen(file.name, new Uint8Array(buffer)); });
}

// A file named in the address (?tape=, ?load=, ?cartridge=), fetched and
// given as any other.
function kestraneFetch(url, extension) {
  var name;
  try {
    name = decodeURIComponent(new URL(url, location.href).pathname.split('/').pop());
  } catch (e) {
    name = '';
  }
  if (!new RegExp('\\' + extension + '$', 'i').test(name)) name = (name || 'download') + extension;
  fetch(url).then(function (response) {
    if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
    return response.arrayBuffer();
  }).then(function (buffer) {
    kestraneOpen(name, new Uint8Array(buffer));
  }).catch(function (error) {
    console.warn('Kestrane cannot fetch ' + url + ': ' + error.message);
    kestraneStatus('cannot fetch ' + url);
  });
}

function kestraneDownload(name) {
  var bytes = FS.readFile(KESTRANE_FOLDER + '/' + name);
  var link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes]));
  link.download = name;
  document.body.appendChild(link);
  link.click();
  setTimeout(function () { URL.revokeObjectURL(link.href); link.remove(); }, 1000);
}

function kestraneListFiles(select) {
  var names = [];
  try {
    names = FS.readdir(KESTRANE_FOLDER).filter(function (name) {
      return FS.isFile(FS.stat(KESTRANE_FOLDER + '/' + name).mode);
    }).sort();
  } catch (e) { /* no folder yet */ }
  var chosen = select.value;
  select.length = 1;
  names.forEach(function (name) { select.add(new Option(name, name)); });
  select.value = names.indexOf(chosen) >= 0 ? chosen : '';
}

Module['onEnded'] = function (status) {
  kestraneStatus('Kestrane has ended' + (status ? ' (status ' + status + ')' : '') +
                 ': reload the page to start it again');
};

Module['onRuntimeInitialized'] = function () {
  var kw = Module.kestrane;
  // A testing aid: the frames stop at this count, for a test to read the picture.
  if (Module['kestraneStopAfter']) Module._web_stop_after(Module['kestraneStopAfter']);
  document.querySelectorAll('#controls button[data-key]').forEach(function (button) {
    button.addEventListener('click', function () {
      kw.startAudio();
      kw.tap(kw.USAGES[button.dataset.key], button.dataset.shift ? 1 : 0);
      document.getElementById('screen').focus();
    });
  });
  document.querySelectorAll('#controls button[data-hold]').forEach(function (button) {
    var usage = kw.USAGES[button.dataset.hold];
    var down = false;
    var release = function () {
      if (down) kw.hold(usage, false);
      down = false;
    };
    button.addEventListener('pointerdown', function () { down = true; kw.hold(usage, true); });
    button.addEventListener('pointerup', release);
    button.addEventListener('pointerleave', release);
  });
  document.getElementById('full-screen').addEventListener('click', function () {
    var where = document.getElementById('machine');
    if (document.fullscreenElement) document.exitFullscreen();
    else if (where.requestFullscreen) where.requestFullscreen().catch(function () {});
  });
  document.getElementById('tape-input').addEventListener('change', function (event) {
    if (event.target.files.length) kestraneOpenFile(event.target.files[0]);
    event.target.value = '';
  });
  document.getElementById('rom-input').addEventListener('change', function (event) {
    if (event.target.files.length) {
      var file = event.target.files[0];
      file.arrayBuffer().then(function (buffer) {
        kestraneOpen(kestraneSafeName(file.name, 'mo5').replace(/(\.rom)?$/i, '.rom'),
                     new Uint8Array(buffer));
      });
    }
    event.target.value = '';
  });
  document.getElementById('demo-rom').addEventListener('click', function () {
    try {
      FS.unlink(KESTRANE_FOLDER + '/mo5.rom');
    } catch (e) {
      return; // the demo ROM runs already
    }
    kestraneStatus('the demo ROM again: restarting');
    Module.kestrane.saved().then(function () { location.reload(); });
  });
  var files = document.getElementById('files');
  files.addEventListener('focus', function () { kestraneListFiles(files); });
  files.addEventListener('mousedown', function () { kestraneListFiles(files); });
  document.getElementById('download').addEventListener('click', function () {
    if (files.value) kestraneDownload(files.value);
  });
  document.addEventListener('dragover', function (event) { event.preventDefault(); });
  document.addEventListener('drop', function (event) {
    event.preventDefault();
    var dropped = event.dataTransfer && event.dataTransfer.files;
    if (dropped && dropped.length) kestraneOpenFile(dropped[0]);
    else kw.push([6], '');
  });
  var address = new URLSearchParams(location.search);
  [['tape', '.k7'], ['load', '.bin'], ['cartridge', '.m5']].forEach(function (kind) {
    var url = address.get(kind[0]);
    if (url) kestraneFetch(url, kind[1]);
  });
};
