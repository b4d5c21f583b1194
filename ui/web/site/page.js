// The page's half of the browser backend (ui/web/web_backend.cpp): it makes the HTML
// elements the program asks for, scales the window evenly to the viewport, and queues the
// page's input as events for the program's message loop. Every rule (which key does what,
// what a box accepts, where a press goes, what is said) is the program's; this file only
// carries input in and output out. Nothing is stored and nothing is fetched but the page's
// own files.
'use strict';

(() => {
  // Control classes and accessible roles, as the program numbers them (ui/form.h,
  // ui/accessible_presentation.h).
  const Kind = { EditBox: 0, Label: 1, Button: 2, GroupBox: 3, TransLabel: 4 };
  const Role = { StaticText: 0, EditableText: 1, PushButton: 2, Grouping: 3, Client: 4 };
  // The program's event kinds (web_backend.cpp, EventKind).
  const EventKind = { Click: 1, Press: 2, DoubleClick: 3, Close: 4 };
  // How a text reaches a box (ui/edit_rules.h, InsertionKind).
  const Insertion = { Typed: 0, Committed: 1, Pasted: 2 };
  // The window's answers on a key besides an index (web_backend.h).
  const Key = { PassOn: -1, Consume: -2, Close: -3 };
  // A second press this soon and this near the first, in window pixels, is a double-click:
  // the desktop's defaults.
  const kDoubleClickMs = 500;
  const kDoubleClickSlop = 4;

  const controls = [];  // by index: {kind, element, parent, rect, fontPixels, ...}
  let windowElement = null;
  let faceElement = null;
  let windowSize = { width: 0, height: 0 };
  let scale = 1;         // CSS pixels per window pixel
  let deviceRatio = 1;   // device pixels per window pixel
  let windowDevice = { x: 0, y: 0 };  // the window's corner on the screen, in device pixels
  let stacking = 0;
  let lastPress = null;  // the last press, to tell a double-click
  let inBox = false;     // a message box is open: the window takes nothing
  let leaving = null;    // the timer that takes a closed box out of the page
  let boxKeys = null;    // the open box's key handler
  // How long a closed box or window stays in the accessible tree, unseen, after the focus has
  // left it.
  const kBoxLeavingMs = 1000;
  const queue = [];
  let waiting = null;
  let measureContext = null;
  let measureFont = null;

  const stage = () => document.getElementById('stage');

  function post(event) {
    if (waiting !== null) {
      const wake = waiting;
      waiting = null;
      wake(event);
    } else {
      queue.push(event);
    }
  }

  function colour(value) {
    return '#' + (value & 0xffffff).toString(16).padStart(6, '0');
  }

  // A CSS system colour as 0xRRGGBB. Reading one forces a style pass, so each is read once
  // and read again only when the colours the page is shown with change. Then the window's
  // face and the labels, which the program paints in those colours, are painted afresh: the
  // board would keep the colours it was drawn with while the rest of the page took the new ones.
  const systemColours = new Map();
  for (const query of ['(forced-colors: active)', '(prefers-color-scheme: dark)', '(prefers-contrast: more)']) {
    matchMedia(query).addEventListener('change', coloursChanged);
  }

  function coloursChanged() {
    systemColours.clear();
    if (windowElement === null) return;
    faceElement.style.setProperty('--back', colour(faceColour()));
    layout();
    Module._qorvel_colours_changed();
  }

  function systemColour(name) {
    if (systemColours.has(name)) return systemColours.get(name);
    const probe = document.createElement('span');
    probe.style.color = name;
    probe.hidden = true;
    document.body.append(probe);
    const match = /rgba?\((\d+), (\d+), (\d+)/.exec(getComputedStyle(probe).color);
    probe.remove();
    const value = match ? (Number(match[1]) << 16) | (Number(match[2]) << 8) | Number(match[3]) : 0;
    systemColours.set(name, value);
    return value;
  }

  function modifiers(event) {
    return (event.ctrlKey ? 1 : 0) | (event.shiftKey ? 2 : 0) | (event.altKey ? 4 : 0) | (event.metaKey ? 8 : 0);
  }

  function indexOf(element) {
    return controls.findIndex((control) => control && control.element === element);
  }

  // Position in the window of the control's corner, through the group boxes above it.
  function windowOrigin(index) {
    let x = 0;
    let y = 0;
    for (let at = index; at >= 0; at = controls[at].parent) {
      x += controls[at].rect.x;
      y += controls[at].rect.y;
    }
    return { x, y };
  }

  function px(value) {
    return `${value * scale}px`;
  }

  function place(control) {
    const style = control.element.style;
    style.left = px(control.rect.x);
    style.top = px(control.rect.y);
    style.width = px(control.rect.width);
    style.height = px(control.rect.height);
    style.fontSize = px(control.fontPixels);
    if (control.kind === Kind.EditBox || control.kind === Kind.Button) style.borderWidth = px(1);
    if (control.kind === Kind.GroupBox) placeGroupFrame(control);
    if (control.kind === Kind.Label) placeLabel(control);
  }

  function placeGroupFrame(control) {
    const line = Math.floor(lineHeight(control.font) / 2);
    const frame = control.frame.style;
    frame.left = '0px';
    frame.top = px(line);
    frame.width = px(control.rect.width - 1);
    frame.height = px(control.rect.height - line - 1);
    frame.borderWidth = px(1);
    // The caption's line is the face's own line height, as the desktop measures it.
    const legend = control.legend.style;
    legend.left = px(6);
    legend.top = '0px';
    legend.height = px(lineHeight(control.font));
    legend.lineHeight = px(lineHeight(control.font));
    legend.padding = `0 ${px(2)}`;
    legend.fontSize = px(control.fontPixels);
    legend.background = colour(faceColour());
  }

  function placeLabel(control) {
    for (const run of control.runs) {
      const style = run.element.style;
      style.left = px(run.x);
      style.top = px(run.y);
      style.height = px(run.height);
      style.lineHeight = px(run.height);
    }
    if (control.canvas) placeCanvas(control);
  }

  // The canvas covers the label's device pixels exactly, so its pixels are the screen's. Layout
  // rounds positions to a 64th of a CSS pixel and a transform does not, so it is moved by a
  // transform alone, from the viewport's corner, onto the device pixel the label's corner falls
  // in: it lies over the window's face and beneath the window's controls, and the label over
  // it lets it show through.
  function placeCanvas(control) {
    const ratio = window.devicePixelRatio || 1;
    const canvas = control.canvas;
    const x = (windowDevice.x + control.pixelLeft) / ratio;
    const y = (windowDevice.y + control.pixelTop) / ratio;
    canvas.style.left = '0px';
    canvas.style.top = '0px';
    canvas.style.width = `${canvas.width}px`;
    canvas.style.height = `${canvas.height}px`;
    canvas.style.transform = `translate(${x}px, ${y}px) scale(${1 / ratio})`;
  }

  // The whole window, scaled evenly to fit the viewport. The scale is chosen so that a board
  // cell is a whole number of device pixels: the board is drawn for the screen's pixels.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const fits = Math.min(window.innerWidth / windowSize.width, window.innerHeight / windowSize.height);
    const cell = Math.max(1, Math.floor(16 * ratio * fits + 1e-9));
    scale = cell / (16 * ratio);
    deviceRatio = scale * ratio;
    windowDevice = { x: Math.max(0, Math.floor(((window.innerWidth - windowSize.width * scale) / 2) * ratio)),
                     y: Math.max(0, Math.floor(((window.innerHeight - windowSize.height * scale) / 2) * ratio)) };
  }

  function layout() {
    if (windowElement === null) return;
    fit();
    const ratio = window.devicePixelRatio || 1;
    for (const element of [windowElement, faceElement]) {
      const style = element.style;
      style.left = `${windowDevice.x / ratio}px`;
      style.top = `${windowDevice.y / ratio}px`;
      style.width = px(windowSize.width);
      style.height = px(windowSize.height);
    }
    const style = windowElement.style;
    style.fontSize = px(12);
    for (const control of controls) if (control) place(control);
    Module._qorvel_set_pixel_ratio(deviceRatio);
    for (const control of controls) if (control && control.kind === Kind.Label) placeLabel(control);
  }

  function watchPixelRatio() {
    const query = matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    query.addEventListener('change', () => {
      layout();
      watchPixelRatio();
    }, { once: true });
  }

  // Text measurements, by font and then by text. Setting a canvas's font resolves its families
  // each time, so it is set only when it changes; a face that finishes loading changes what
  // every font measures, so the measurements are dropped then.
  const measurements = new Map();
  document.fonts.addEventListener('loadingdone', () => measurements.clear());

  function measure(font) {
    if (measureContext === null) measureContext = document.createElement('canvas').getContext('2d');
    // The context gives its font back in its own spelling, so the one set is kept here.
    if (measureFont !== font) {
      measureContext.font = font;
      measureFont = font;
    }
    return measureContext;
  }

  function measured(font, key, compute) {
    let known = measurements.get(font);
    if (known === undefined) {
      known = new Map();
      measurements.set(font, known);
    }
    let value = known.get(key);
    if (value === undefined) {
      value = compute(measure(font));
      known.set(key, value);
    }
    return value;
  }

  function textWidth(font, text) {
    return measured(font, 'w' + text, (context) => Math.round(context.measureText(text).width));
  }

  // The font's ascent and descent, whatever the text: measured on no text, as a character the
  // page's face lacks would send Chromium searching the system's fonts for one that has it.
  function lineHeight(font) {
    return measured(font, 'line', (context) => {
      const metrics = context.measureText('');
      return Math.round(metrics.fontBoundingBoxAscent) + Math.round(metrics.fontBoundingBoxDescent);
    });
  }

  // The message box's icon, fetched the first time it is asked for.
  function messageIcon() {
    const icon = document.getElementById('message-icon');
    if (!icon.getAttribute('src')) icon.src = icon.dataset.src;
  }

  function faceColour() {
    return systemColour('ButtonFace');
  }

  // ---- Input: every press, click, key and insertion goes to the program.

  function pointerDown(event) {
    const index = indexOf(event.currentTarget);
    if (inBox || index < 0 || !event.isPrimary || event.button !== 0) return;
    const control = controls[index];
    const bounds = windowElement.getBoundingClientRect();
    const origin = windowOrigin(index);
    const x = Math.floor((event.clientX - bounds.left) / scale);
    const y = Math.floor((event.clientY - bounds.top) / scale);
    const previous = lastPress;
    const double = previous !== null && previous.index === index && event.timeStamp - previous.time <= kDoubleClickMs &&
                   Math.abs(previous.x - x) <= kDoubleClickSlop && Math.abs(previous.y - y) <= kDoubleClickSlop;
    lastPress = double ? null : { index, time: event.timeStamp, x, y };
    if (double) {
      post([EventKind.DoubleClick, index, 0, 0, 0]);
    } else {
      post([EventKind.Press, index, x - origin.x, y - origin.y, modifiers(event)]);
    }
    // A label takes the press for itself: the focus stays where it is, as on the desktop.
    if (control.kind === Kind.Label || control.kind === Kind.TransLabel) event.preventDefault();
  }

  function keepFocus(event) {
    event.preventDefault();
  }

  function keyDown(event) {
    if (windowElement === null || inBox || event.isComposing) return;
    const windowKey = event.key === 'Escape' ? 0 : event.key === 'Tab' ? 1 : event.key === 'Enter' ? 2 : 3;
    if (windowKey === 3) return;
    const decision = Module._qorvel_decide_key(windowKey, modifiers(event), indexOf(document.activeElement));
    if (decision === Key.PassOn) return;
    event.preventDefault();
    if (decision === Key.Close) {
      post([EventKind.Close, -1, 0, 0, 0]);
    } else if (decision >= 0) {
      const next = controls[decision].element;
      // A box the focus reaches by Tab has its text selected, as the desktop's boxes have and
      // as a browser's own Tab does: what is typed then replaces it. Selected before the focus
      // comes, which keeps it: a screen reader says the box with its selection once, where a
      // selection made after the focus is a change of its own, said again, and at times
      // before the box.
      if (next instanceof HTMLInputElement) next.setSelectionRange(0, next.value.length);
      next.focus();
    }
  }

  // What the rule accepts of an insertion into box `index` that keeps `kept` of its text.
  // Called straight, not through ccall: the program's loop is waiting, and ccall would take
  // that wait for this call's own.
  function accepted(index, kept, inserted, how) {
    const copy = (text) => {
      const size = Module.lengthBytesUTF8(text) + 1;
      const at = Module._malloc(size);
      Module.stringToUTF8(text, at, size);
      return at;
    };
    const keptAt = copy(kept);
    const insertedAt = copy(inserted);
    try {
      return Module.UTF8ToString(Module._qorvel_accept(index, keptAt, insertedAt, how));
    } finally {
      Module._free(keptAt);
      Module._free(insertedAt);
    }
  }

  function insert(input, text, start, end, how) {
    const index = indexOf(input);
    const kept = input.value.slice(0, start) + input.value.slice(end);
    const taken = accepted(index, kept, text, how);
    input.setRangeText(taken, start, end, 'end');
    boxChanged(input);
  }

  // The box's text is the program's: each change the user makes is reported to it.
  function boxChanged(input) {
    const text = input.value;
    const size = Module.lengthBytesUTF8(text) + 1;
    const at = Module._malloc(size);
    Module.stringToUTF8(text, at, size);
    try {
      Module._qorvel_box_changed(indexOf(input), at);
    } finally {
      Module._free(at);
    }
  }

  let typedKey = false;  // the next insertion comes from a key with a character

  function beforeInput(event) {
    const input = event.currentTarget;
    if (!event.inputType.startsWith('insert') || event.inputType === 'insertCompositionText') return;
    event.preventDefault();
    let text = event.data;
    if (text === null && event.dataTransfer) text = event.dataTransfer.getData('text/plain');
    const how = event.inputType === 'insertText' ? (typedKey ? Insertion.Typed : Insertion.Committed) : Insertion.Pasted;
    insert(input, text || '', input.selectionStart, input.selectionEnd, how);
  }

  // An input method's commit is filtered once it is made: what it composed is taken back and
  // its committed text inserted by the rule, as one keystroke per character.
  function compositionStart(event) {
    const input = event.currentTarget;
    input.qorvelBeforeComposition = { value: input.value, start: input.selectionStart, end: input.selectionEnd };
  }

  function compositionEnd(event) {
    const input = event.currentTarget;
    const before = input.qorvelBeforeComposition;
    if (!before) return;
    input.qorvelBeforeComposition = null;
    input.value = before.value;
    boxChanged(input);
    insert(input, event.data || '', before.start, before.end, Insertion.Committed);
  }

  // ---- The program's calls.

  const page = {
    buildWindow(title, width, height) {
      document.title = title;
      windowSize = { width, height };
      windowElement = document.createElement('div');
      windowElement.className = 'window';
      windowElement.id = 'window';
      windowElement.hidden = true;
      // The window's face lies beneath it, with the labels' pixels between the two.
      faceElement = document.createElement('div');
      faceElement.className = 'window-face';
      faceElement.style.setProperty('--back', colour(faceColour()));
      stage().prepend(faceElement, windowElement);
      document.addEventListener('keydown', keyDown, true);
      document.addEventListener('keydown', (event) => { typedKey = event.key.length === 1 && !event.ctrlKey && !event.metaKey; }, true);
      document.addEventListener('keyup', () => { typedKey = false; }, true);
      window.addEventListener('resize', layout);
      watchPixelRatio();
      // The labels are painted once, for the screen's pixels at the fit the window is shown at.
      fit();
      return deviceRatio;
    },

    makeControl(c) {
      let element;
      const control = { kind: c.kind, parent: c.parent, rect: { x: c.x, y: c.y, width: c.width, height: c.height },
                        fontPixels: c.fontPixels, font: c.face, runs: [] };
      switch (c.kind) {
        case Kind.EditBox:
          element = document.createElement('input');
          element.type = 'text';
          element.autocomplete = 'off';
          element.spellcheck = false;
          element.setAttribute('autocapitalize', 'off');
          if (c.digits) element.inputMode = 'numeric';
          if (c.centred) element.classList.add('centred');
          element.addEventListener('beforeinput', beforeInput);
          // Deletions and what else the box does natively; not during a composition, which
          // is taken whole once it is committed.
          element.addEventListener('input', (event) => {
            if (!event.isComposing && !event.currentTarget.qorvelBeforeComposition) boxChanged(event.currentTarget);
          });
          element.addEventListener('compositionstart', compositionStart);
          element.addEventListener('compositionend', compositionEnd);
          break;
        case Kind.Button:
          element = document.createElement('button');
          element.type = 'button';
          element.addEventListener('click', (event) => post([EventKind.Click, indexOf(event.currentTarget), 0, 0, 0]));
          break;
        case Kind.GroupBox:
          element = document.createElement('fieldset');
          control.frame = document.createElement('div');
          control.frame.className = 'frame';
          control.legend = document.createElement('legend');
          element.append(control.frame, control.legend);
          break;
        case Kind.TransLabel:
          element = document.createElement('div');
          element.className = 'translabel';
          element.addEventListener('mousedown', keepFocus);
          break;
        default:
          element = document.createElement('div');
          element.className = 'label';
          element.addEventListener('mousedown', keepFocus);
          break;
      }
      element.classList.add('control');
      element.id = `control-${c.index}`;
      element.dataset.name = c.name;
      // The form's colours, which a disabled control's look gives way to.
      element.style.setProperty('--ink', colour(c.textColour));
      if (c.kind !== Kind.Button && c.kind !== Kind.TransLabel) element.style.setProperty('--back', colour(c.backColour));
      element.style.fontFamily = c.face.replace(/^(italic )?\d+ \d+px /, '');
      if (!c.tabStop && (c.kind === Kind.Button || c.kind === Kind.EditBox)) element.tabIndex = -1;
      element.addEventListener('pointerdown', pointerDown);
      control.element = element;
      controls[c.index] = control;
      (c.parent >= 0 ? controls[c.parent].element : windowElement).append(element);
    },

    present(index, role, hidden, readOnly, labelledBy) {
      const element = controls[index].element;
      if (hidden) element.setAttribute('aria-hidden', 'true');
      if (labelledBy >= 0) element.setAttribute('aria-labelledby', controls[labelledBy].element.id);
      controls[index].role = role;
      controls[index].readOnly = readOnly;
    },

    setAccessible(index, name, description) {
      const control = controls[index];
      const element = control.element;
      const ownText = control.kind === Kind.Label ? control.runs.map((run) => run.text).join('') : null;
      // A label named otherwise than by what it shows is a picture with a name: the board.
      if (control.kind === Kind.Label && name !== '' && name !== ownText) {
        element.setAttribute('role', 'img');
        element.setAttribute('aria-label', name);
      } else if (control.kind === Kind.Label) {
        element.removeAttribute('role');
        element.removeAttribute('aria-label');
      }
      if (description !== '') {
        if (element.getAttribute('aria-description') !== description) element.setAttribute('aria-description', description);
      } else {
        element.removeAttribute('aria-description');
      }
    },

    setText(index, text) {
      const control = controls[index];
      switch (control.kind) {
        case Kind.EditBox:
          control.element.value = text;
          // A text the program writes leaves the caret at its start, nothing selected.
          if (document.activeElement === control.element) control.element.setSelectionRange(0, 0);
          break;
        case Kind.Button: control.element.textContent = text; break;
        case Kind.GroupBox: control.legend.textContent = text; break;
        default: break;
      }
    },

    setDisabled(index, disabled) {
      const element = controls[index].element;
      if ('disabled' in element) {
        element.disabled = disabled;
      } else {
        element.toggleAttribute('aria-disabled', disabled);
      }
    },

    setVisible(index, visible) {
      controls[index].element.hidden = !visible;
    },

    setGeometry(index, x, y, width, height) {
      controls[index].rect = { x, y, width, height };
      place(controls[index]);
    },

    raise(index) {
      controls[index].element.style.zIndex = String(++stacking);
    },

    show(focus) {
      windowElement.hidden = false;
      layout();
      if (focus >= 0) controls[focus].element.focus();
      // The message box's icon is fetched after the first frame, not beside the form's files.
      requestAnimationFrame(() => setTimeout(messageIcon));
    },

    announce(words, status) {
      // A new element for the words, so that the same words twice are said twice. The status,
      // which says nothing itself, holds them as its name, not as text: a text put in it is
      // a live change too, whatever its live setting, and a screen reader that takes the same
      // text twice in a row for one message would take the words for the status's and say
      // neither.
      const region = document.getElementById('announcements');
      const said = document.createElement('p');
      said.textContent = words;
      region.replaceChildren(said);
      document.getElementById('status').setAttribute('aria-label', status);
    },

    textWidth,
    lineHeight,
    faceColour,
    systemTextColour() { return systemColour('CanvasText'); },
    highContrast() { return matchMedia('(forced-colors: active)').matches; },

    labelBegin(index, font, ink, back) {
      const control = controls[index];
      for (const run of control.runs) run.element.remove();
      control.runs = [];
      control.element.style.setProperty('--ink', colour(ink));
      control.element.style.setProperty('--back', colour(back));
      control.ink = ink;
    },

    labelText(index, x, y, width, height, text) {
      const control = controls[index];
      const element = document.createElement('span');
      element.className = 'run';
      element.textContent = text;
      control.element.append(element);
      const run = { x, y, width, height, text, element };
      control.runs.push(run);
      const style = element.style;
      style.left = px(x);
      style.top = px(y);
      style.height = px(height);
      style.lineHeight = px(height);
    },

    // `image` is a view of the program's memory, good until this returns.
    labelPixels(index, image, left, top) {
      const control = controls[index];
      if (!control.canvas) {
        control.canvas = document.createElement('canvas');
        control.canvas.className = 'label-pixels';
        control.canvas.setAttribute('aria-hidden', 'true');
        control.canvas.dataset.label = control.element.id;
        windowElement.before(control.canvas);
        control.element.classList.add('drawn');
      }
      const canvas = control.canvas;
      canvas.width = image.width;
      canvas.height = image.height;
      control.pixelLeft = left;
      control.pixelTop = top;
      canvas.getContext('2d').putImageData(image, 0, 0);
      placeCanvas(control);
    },

    nextEvent() {
      if (queue.length > 0) return Promise.resolve(queue.shift());
      return new Promise((resolve) => { waiting = resolve; });
    },

    // A modal box: nothing else on the page takes input while it is open, and the focus goes
    // back where it was once it is closed. Esc closes it as its only button does.
    messageBox(message, style, caption) {
      messageIcon();  // fetched already, unless the box comes before the form's first frame
      const box = document.getElementById('message-box');
      const captions = { 0: '确定', 1: '取消', 2: '中止', 3: '重试', 4: '忽略', 5: '是', 6: '否' };
      const sets = { 0: [0], 1: [0, 1], 2: [2, 3, 4], 3: [5, 6, 1], 4: [5, 6], 5: [3, 1] };
      const buttons = sets[style & 0xf] || sets[0];
      const icons = { 0x10: 'error', 0x20: 'question', 0x30: 'exclamation', 0x40: 'information' };
      const icon = document.getElementById('message-icon');
      icon.hidden = icons[style & 0xf0] !== 'exclamation';
      document.getElementById('message-caption').textContent = caption;
      document.getElementById('message-text').textContent = message;
      const row = document.getElementById('message-buttons');
      const focused = document.activeElement;
      inBox = true;
      // A screen reader follows the focus by the accessible objects it is on. A modal dialog
      // takes the page behind it out of the accessible tree, the focused control with it, and
      // Orca, in Chromium, loses its way when the focus moves on from an object gone from the
      // tree: it says nothing from then on. So the box is shown as a dialog that leaves the page
      // where it is, and the page makes it modal itself: a backdrop takes every press, the keys
      // stay in the box. When it closes, the focus goes back first, and the box stays in the
      // tree, unseen, until a screen reader has had the time to follow the focus.
      if (leaving !== null) {
        clearTimeout(leaving);
        leaving = null;
        box.close();
        box.classList.remove('leaving');
      }
      const backdrop = document.getElementById('message-backdrop');
      return new Promise((resolve) => {
        const finish = (code) => {
          if (boxKeys === null) return;
          document.removeEventListener('keydown', boxKeys, true);
          boxKeys = null;
          backdrop.hidden = true;
          box.classList.add('leaving');
          if (focused && focused !== document.body && focused.isConnected) focused.focus();
          inBox = false;
          leaving = setTimeout(() => {
            leaving = null;
            box.close();
            box.classList.remove('leaving');
          }, kBoxLeavingMs);
          resolve(code);
        };
        // Esc closes it as the desktop's box does; Tab and Shift+Tab go round its buttons.
        boxKeys = (event) => {
          const inRow = [...row.children];
          if (event.key === 'Escape') {
            event.preventDefault();
            event.stopPropagation();
            finish(buttons.includes(1) ? 1 : buttons.length === 1 ? buttons[0] : 1);
          } else if (event.key === 'Tab') {
            event.preventDefault();
            event.stopPropagation();
            const at = inRow.indexOf(document.activeElement);
            const step = event.shiftKey ? inRow.length - 1 : 1;
            inRow[at < 0 ? 0 : (at + step) % inRow.length].focus();
          }
        };
        row.replaceChildren(...buttons.map((code) => {
          const button = document.createElement('button');
          button.type = 'button';
          button.textContent = captions[code];
          button.addEventListener('click', () => finish(code));
          return button;
        }));
        document.addEventListener('keydown', boxKeys, true);
        backdrop.hidden = false;
        box.show();
        row.firstElementChild.focus();
      });
    },

    // A page cannot close itself: the window goes, and one line says so with a link that
    // opens the board again.
    // The focus goes to the link first and the window a moment later, unseen meanwhile, for
    // the reason a closed box stays a moment (messageBox): a screen reader follows the focus
    // from the control it was on, which must still be there.
    closeWindow() {
      const gone = [faceElement, windowElement];
      for (const control of controls) if (control && control.canvas) gone.push(control.canvas);
      windowElement = null;
      controls.length = 0;
      const line = document.createElement('p');
      line.id = 'closed';
      line.append('棋盘已关闭。');
      const again = document.createElement('a');
      again.href = location.pathname + location.search;
      again.textContent = '重新打开';
      line.append(again);
      stage().prepend(line);
      for (const element of gone) element.classList.add('leaving');
      again.focus();
      setTimeout(() => { for (const element of gone) element.remove(); }, kBoxLeavingMs);
    },

    fatal(what) {
      const line = document.createElement('p');
      line.id = 'closed';
      line.setAttribute('role', 'alert');
      line.textContent = `Qorvel cannot go on: ${what}`;
      for (const control of controls) if (control && control.canvas) control.canvas.remove();
      if (faceElement !== null) faceElement.remove();
      if (windowElement !== null) windowElement.remove();
      windowElement = null;
      faceElement = null;
      stage().prepend(line);
    },
  };
  globalThis.qorvelPage = page;

  // The program starts once the labels' face is loaded, so that it lays them out with it.
  const faceLoaded = document.fonts.load('14px "Qorvel Labels"', '横纵坐标').catch(() => []);
  // The program's WebAssembly is in the page (index.html), not fetched: it is compiled from
  // here on, while the page makes ready what the program asks for first (below).
  const held = document.getElementById('program');
  const base64 = held.textContent;
  held.remove();  // its text is a quarter of a megabyte, not needed again
  const program = WebAssembly.compile(Uint8Array.fromBase64 ? Uint8Array.fromBase64(base64)
                                                             : Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));
  globalThis.Module = {
    instantiateWasm(imports, receive) {
      program.then((module) => WebAssembly.instantiate(module, imports)).then((instance) => receive(instance),
        (error) => page.fatal(`its WebAssembly does not start (${error.message})`));
      return {};
    },
    onRuntimeInitialized() {
      faceLoaded.then(() => Module.callMain([]));
    },
  };
  // While the program's WebAssembly is compiled, what it asks for first is made ready: the
  // system colours are read, and the face measures a text of each of its scripts once, which
  // sets up Chromium's own caches for it (a face's first measurement takes milliseconds).
  // Nothing measured here is kept.
  faceColour();
  systemColour('CanvasText');
  faceLoaded.then(() => measure('14px "Qorvel Labels"').measureText('横V'));
})();
