// The browser's side of the web host (platform/web/web.h): the canvas, the
// DOM's events queued for the program's pumps, the sound through Web Audio,
// the host's clock and the waits that give the browser its turn. The page
// (index.html, page.js) finds it as Module.kestrane.

var LibraryKestrane = {
  $KW__postset: 'Module["kestrane"] = KW;',
  $KW: {
    events: [],
    texts: {},
    nextText: 0,
    canvas: null,
    context: null,
    surfaces: {},
    audio: null,
    processor: null,
    queue: [],
    queued: 0,
    played: 0,
    edges: 0, // times the speaker moved, in the samples handed over
    edgeLevel: 0,
    primed: false,
    level: 0,
    clock: { last: 0, started: false, onAudio: false, offset: 0, audioSeen: -1, audioSeenAt: 0 },
    wake: null,
    keysDown: null, // made by web_setup: the library's own values are copied as plain text
    rightAlt: false,
    ended: null,

    // USB usage codes (SDL's scancodes) of the DOM's key positions.
    USAGES: (function () {
      var usages = {};
      var letters = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ';
      for (var i = 0; i < 26; i++) usages['Key' + letters[i]] = 4 + i;
      for (var d = 1; d <= 9; d++) usages['Digit' + d] = 29 + d;
      usages['Digit0'] = 39;
      for (var f = 1; f <= 12; f++) usages['F' + f] = 57 + f;
      for (var n = 1; n <= 9; n++) usages['Numpad' + n] = 88 + n;
      usages['Numpad0'] = 98;
      var named = {
        Enter: 40, Escape: 41, Backspace: 42, Tab: 43, Space: 44, Minus: 45, Equal: 46,
        BracketLeft: 47, BracketRight: 48, Backslash: 49, Semicolon: 51, Quote: 52,
        Backquote: 53, Comma: 54, Period: 55, Slash: 56, CapsLock: 57, PrintScreen: 70,
        ScrollLock: 71, Pause: 72, Insert: 73, Home: 74, PageUp: 75, Delete: 76, End: 77,
        PageDown: 78, ArrowRight: 79, ArrowLeft: 80, ArrowDown: 81, ArrowUp: 82, NumLock: 83,
        NumpadDivide: 84, NumpadMultiply: 85, NumpadSubtract: 86, NumpadAdd: 87,
        NumpadEnter: 88, NumpadDecimal: 99, IntlBackslash: 100, ContextMenu: 101,
        ControlLeft: 224, ShiftLeft: 225, AltLeft: 226, MetaLeft: 227, ControlRight: 228,
        ShiftRight: 229, AltRight: 230, MetaRight: 231
      };
      for (var name in named) usages[name] = named[name];
      return usages;
    })(),

    push: function (values, text) {
      if (text !== undefined) {
        values[1] = KW.nextText++;
        KW.texts[values[1]] = text;
      }
      while (values.length < 6) values.push(0);
      KW.events.push(values);
      if (KW.wake) KW.wake();
    },

    // The KeyModifier bits of platform/host.h.
    modifiers: function (event) {
      var bits = 0;
      if (event.shiftKey) bits |= 1;
      if (event.ctrlKey) bits |= 2;
      if (event.altKey && !KW.rightAlt) bits |= 4;
      if (event.getModifierState && event.getModifierState('NumLock')) bits |= 8;
      if (KW.rightAlt || (event.getModifierState && event.getModifierState('AltGraph'))) bits |= 16;
      return bits;
    },

    // What a press types: the DOM's key when it is one character, a
    // control letter with Ctrl, nothing with the left Alt or the system key.
    character: function (event) {
      var key = event.key || '';
      var points = Array.from(key);
      if (points.length !== 1) return 0;
      var c = points[0].codePointAt(0);
      if (event.ctrlKey && !KW.rightAlt) {
        var lower = points[0].toLowerCase();
        return lower >= 'a' && lower <= 'z' ? lower.charCodeAt(0) - 96 : 0;
      }
      if ((event.altKey && !KW.rightAlt) || event.metaKey) return 0;
      return c;
    },

    // Keys the browser would take for itself are the program's, but those
    // that paste, so that the browser's paste brings its text.
    keepsDefault: function (event) {
      if (event.target && event.target.tagName === 'INPUT') return true;
      if ((event.ctrlKey && event.code === 'KeyV') || (event.shiftKey && event.code === 'Insert'))
        return true;
      return false;
    },

    onKey: function (event, pressed) {
      var usage = KW.USAGES[event.code] || 0;
      if (event.code === 'AltRight') KW.rightAlt = pressed;
      if (!KW.keepsDefault(event)) event.preventDefault();
      if (event.target && event.target.tagName === 'INPUT') return;
      KW.startAudio();
      if (pressed) KW.keysDown.set(event.code, usage);
      else KW.keysDown.delete(event.code);
      KW.push([1, usage, pressed ? 1 : 0, KW.modifiers(event), pressed ? KW.character(event) : 0,
               event.repeat ? 1 : 0]);
    },

    // A key of the page's own buttons, pressed and let go (down: held until up).
    tap: function (usage, modifiers) {
      KW.push([1, usage, 1, modifiers || 0, 0, 0]);
      KW.push([1, usage, 0, modifiers || 0, 0, 0]);
    },
    hold: function (usage, down) { KW.push([1, usage, down ? 1 : 0, 0, 0, 0]); },

    canvasPoint: function (event) {
      var rect = KW.canvas.getBoundingClientRect();
      var x = (event.clientX - rect.left) * KW.canvas.width / Math.max(1, rect.width);
      var y = (event.clientY - rect.top) * KW.canvas.height / Math.max(1, rect.height);
      return [Math.floor(x), Math.floor(y)];
    },
    buttonBit: function (button) { return button === 0 ? 1 : button === 2 ? 2 : button === 1 ? 4 : 0; },

    // The canvas's pixels follow its size on the page, at the display's density.
    fit: function () {
      var canvas = KW.canvas;
      var ratio = window.devicePixelRatio || 1;
      var width = Math.max(1, Math.round(canvas.clientWidth * ratio));
      var height = Math.max(1, Math.round(canvas.clientHeight * ratio));
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        KW.push([8]);
      }
    },

    surface: function (width, height) {
      var key = width + 'x' + height;
      var surface = KW.surfaces[key];
      if (!surface) {
        var canvas = document.createElement('canvas');
        canvas.width = width;
        canvas.height = height;
        var context = canvas.getContext('2d');
        surface = { canvas: canvas, context: context, image: context.createImageData(width, height) };
        KW.surfaces[key] = surface;
      }
      return surface;
    },

    paint: function (rgba, width, height, x, y, shownWidth, shownHeight, clear) {
      var surface = KW.surface(width, height);
      surface.image.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
      surface.context.putImageData(surface.image, 0, 0);
      var context = KW.context;
      context.imageSmoothingEnabled = false;
      if (clear) {
        context.fillStyle = '#000';
        context.fillRect(0, 0, KW.canvas.width, KW.canvas.height);
      }
      context.drawImage(surface.canvas, x, y, shownWidth, shownHeight);
    },

    // Browsers let a page play sound once the user clicked or typed in it.
    startAudio: function () {
      var AudioContext = window.AudioContext || window.webkitAudioContext;
      if (!AudioContext) return;
      if (!KW.audio) {
        try {
          KW.audio = new AudioContext();
        } catch (e) {
          return;
        }
        var processor = KW.audio.createScriptProcessor(1024, 0, 1);
        processor.onaudioprocess = KW.playQueue;
        processor.connect(KW.audio.destination);
        KW.processor = processor;
      }
      if (KW.audio.state !== 'running') KW.audio.resume();
    },

    // The output takes what the program queued; dry, it holds the last
    // level (a hold rather than a drop to low), then waits for a little to
    // be queued again before it goes on.
    PRIME: 2048,
    playQueue: function (event) {
      var out = event.outputBuffer.getChannelData(0);
      if (!KW.primed && KW.queued >= KW.PRIME) KW.primed = true;
      for (var i = 0; i < out.length;) {
        if (!KW.primed || KW.queue.length === 0) {
          KW.primed = false;
          for (; i < out.length; i++) out[i] = KW.level;
          break;
        }
        var chunk = KW.queue[0];
        var take = Math.min(chunk.data.length - chunk.at, out.length - i);
        for (var k = 0; k < take; k++) out[i + k] = chunk.data[chunk.at + k];
        chunk.at += take;
        i += take;
        KW.queued -= take;
        KW.level = out[i - 1];
        if (chunk.at >= chunk.data.length) KW.queue.shift();
      }
    },

    saveTimer: null,
    saveStorage: function () {
      if (KW.saveTimer) return;
      KW.saveTimer = setTimeout(function () {
        KW.saveTimer = null;
        FS.syncfs(false, function (error) {
          if (error) console.warn('Kestrane cannot keep its files in the browser: ' + error);
        });
      }, 100);
    },

    // Resolves once what the files hold is in the browser's storage.
    saved: function () {
      return new Promise(function (resolve) {
        FS.syncfs(false, function () { resolve(); });
      });
    }
  },

  web_setup__deps: ['$KW'],
  web_setup: function () {
    var canvas = document.getElementById('screen');
    KW.canvas = canvas;
    KW.keysDown = new Map();
    KW.context = canvas.getContext('2d', { alpha: false });
    KW.fit();
    window.addEventListener('resize', KW.fit);
    if (window.ResizeObserver) new ResizeObserver(KW.fit).observe(canvas);
    window.addEventListener('keydown', function (e) { KW.onKey(e, true); }, true);
    window.addEventListener('keyup', function (e) { KW.onKey(e, false); }, true);
    canvas.addEventListener('mousemove', function (e) {
      var p = KW.canvasPoint(e);
      KW.push([2, p[0], p[1]]);
    });
    canvas.addEventListener('mousedown', function (e) {
      KW.startAudio();
      canvas.focus();
      var p = KW.canvasPoint(e);
      KW.push([3, KW.buttonBit(e.button), p[0], p[1], e.detail || 1]);
      e.preventDefault();
    });
    window.addEventListener('mouseup', function (e) {
      var p = KW.canvasPoint(e);
      KW.push([4, KW.buttonBit(e.button), p[0], p[1]]);
    });
    canvas.addEventListener('mouseleave', function () { KW.push([9]); });
    canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    window.addEventListener('pointerdown', function () { KW.startAudio(); }, true);
    // Keys held when the page loses the focus are let go: their releases
    // would go elsewhere.
    window.addEventListener('blur', function () {
      KW.keysDown.forEach(function (usage) { KW.push([1, usage, 0, 0, 0, 0]); });
      KW.keysDown.clear();
      KW.rightAlt = false;
      KW.push([5]);
    });
    document.addEventListener('visibilitychange', function () {
      if (document.hidden) KW.saveStorage();
      else KW.push([8]);
    });
    document.addEventListener('paste', function (e) {
      var text = e.clipboardData ? e.clipboardData.getData('text/plain') : '';
      if (text) KW.push([7], text);
      e.preventDefault();
    });
    document.addEventListener('fullscreenchange', function () {
      var lock = navigator.keyboard && navigator.keyboard.lock;
      // In full screen the page may take the keys the browser keeps (Ctrl+W...).
      if (document.fullscreenElement && lock) navigator.keyboard.lock().catch(function () {});
      else if (navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
      setTimeout(KW.fit, 0);
    });
    window.addEventListener('pagehide', function () { KW.saveStorage(); });
    setInterval(KW.saveStorage, 2000);
  },

  web_take_events__deps: ['$KW'],
  web_take_events: function (events, max) {
    var count = Math.min(max, KW.events.length);
    for (var i = 0; i < count; i++) {
      var values = KW.events[i];
      for (var k = 0; k < 6; k++) HEAP32[(events >> 2) + i * 6 + k] = values[k] | 0;
    }
    KW.events.splice(0, count);
    return count;
  },

  web_event_text__deps: ['$KW'],
  web_event_text: function (number, text, size) {
    var value = KW.texts[number] || '';
    if (size > 0) {
      stringToUTF8(value, text, size);
      // Each text is read twice, its length then itself: then it is done with.
      delete KW.texts[number];
    }
    return lengthBytesUTF8(value);
  },

  web_canvas_size__deps: ['$KW'],
  web_canvas_size: function (width, height) {
    HEAP32[width >> 2] = KW.canvas ? KW.canvas.width : 0;
    HEAP32[height >> 2] = KW.canvas ? KW.canvas.height : 0;
  },

  web_draw__deps: ['$KW'],
  web_draw: function (rgba, width, height, x, y, shownWidth, shownHeight) {
    KW.paint(rgba, width, height, x, y, shownWidth, shownHeight, true);
  },

  web_draw_over__deps: ['$KW'],
  web_draw_over: function (rgba, width, height, x, y, shownWidth, shownHeight) {
    KW.paint(rgba, width, height, x, y, shownWidth, shownHeight, false);
  },

  web_set_title: function (title) { document.title = UTF8ToString(title); },

  web_toggle_full_screen: function () {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function () {});
    } else {
      var where = document.getElementById('machine') || document.documentElement;
      if (where.requestFullscreen) where.requestFullscreen().catch(function () {});
    }
  },

  // The audio output's time while it runs and moves, the page's otherwise:
  // each taken up where the other left, so that the clock never jumps.
  web_now_ms__deps: ['$KW'],
  web_now_ms: function () {
    var clock = KW.clock;
    var page = performance.now();
    var audio = KW.audio;
    var useAudio = false;
    if (audio && audio.state === 'running') {
      var time = audio.currentTime * 1000;
      if (time !== clock.audioSeen) {
        clock.audioSeen = time;
        clock.audioSeenAt = page;
      }
      // An output whose time stands still plays nothing: the page's clock goes on.
      useAudio = page - clock.audioSeenAt < 200;
    }
    var now;
    if (useAudio) {
      if (!clock.onAudio) clock.offset = clock.last - clock.audioSeen;
      now = clock.audioSeen + clock.offset;
    } else {
      if (clock.onAudio || !clock.started) clock.offset = clock.last - page;
      now = page + clock.offset;
    }
    clock.onAudio = useAudio;
    clock.started = true;
    if (now < clock.last) now = clock.last;
    clock.last = now;
    return now;
  },

  web_audio_rate__deps: ['$KW'],
  web_audio_rate: function () {
    return KW.audio && KW.audio.state === 'running' ? KW.audio.sampleRate : 0;
  },

  web_audio_play__deps: ['$KW'],
  web_audio_play: function (samples, count) {
    if (!KW.audio || count <= 0) return;
    var data = new Float32Array(count);
    var start = samples >> 1;
    for (var i = 0; i < count; i++) {
      data[i] = HEAP16[start + i] / 32768;
      var up = data[i] > 0.05 ? 1 : 0;
      if (up !== KW.edgeLevel) KW.edges++;
      KW.edgeLevel = up;
    }
    KW.queue.push({ data: data, at: 0 });
    KW.queued += count;
    KW.played += count;
    // A queue grown far past what the output needs (it took less than was
    // made) is cut back, so that the sound keeps its latency.
    while (KW.queued > KW.PRIME * 4 && KW.queue.length > 1) {
      var first = KW.queue.shift();
      KW.queued -= first.data.length - first.at;
    }
  },

  web_wait__deps: ['$KW'],
  web_wait: function (milliseconds) {
    return Asyncify.handleSleep(function (wakeUp) {
      if (KW.events.length > 0) {
        wakeUp();
        return;
      }
      var timer = 0;
      var done = function () {
        if (!KW.wake) return;
        KW.wake = null;
        clearTimeout(timer);
        wakeUp();
      };
      KW.wake = done;
      timer = setTimeout(done, milliseconds);
    });
  },

  web_wait_refresh: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      requestAnimationFrame(function () { wakeUp(); });
    });
  },

  web_save_storage__deps: ['$KW'],
  web_save_storage: function () { KW.saveStorage(); },

  web_ended__deps: ['$KW'],
  web_ended: function (status) {
    KW.ended = status;
    if (Module.onEnded) Module.onEnded(status);
  }
};

autoAddDeps(LibraryKestrane, '$KW');
mergeInto(LibraryManager.library, LibraryKestrane);
