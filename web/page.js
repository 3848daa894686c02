// The page around the programs: the terminal widget, the keys, the beep, the
// plan file's download, the print dialog, links that carry a plan's answers,
// and a finished plan shared or copied. The programs reach all of it through
// `Module.page`.
'use strict';

const programs = {
  screen: { script: 'flightplan-screen.js', questions: ['code', 'count'] },
  file: { script: 'flightplan-file.js', questions: ['file', 'code', 'count'] },
};

// What the dialogue's prompts end with, to tell which question a line answered.
const promptMarks = [
  { question: 'file', mark: 'Enter Filename:' },
  { question: 'code', mark: '-32768 to 32767)' },
  { question: 'count', mark: 'Waypoints desired in this Flight Plan:' },
];

// Code page 437 as the printed page shows it.
const cp437 = Array.from(
  '\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼' +
  ' !"#$%&\'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~⌂' +
  'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀' +
  'αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0');

const typingDelayMs = 40;
// The most a typed line keeps: a link's answer beyond it is typed at once.
const lineKeeps = 255;
// Some 130 of a long plan's frames, a few hundredths of a second of parsing.
const widgetBacklog = 1 << 20;
// A file's bytes become a blob of the browser's a slice at a time (it may
// keep a large one out of the page's memory, on disk).
const fileSlice = 1 << 22;
// The longest plan the page copies: about 2.3 million waypoints. Beyond it
// the text (two bytes a character in the page) would take hundreds of
// megabytes, and a phone's tab would be killed first.
const clipboardLimit = 1 << 26;

// The input events that end a line.
const lineBreaks = ['insertLineBreak', 'insertParagraph'];

// The program a link names, none for a name the page does not have; the
// screen program when the link names none.
function chosenProgram(params) {
  const name = params.get('program') ?? 'screen';
  return Object.hasOwn(programs, name) ? name : null;
}

// The console's columns, rows and font, as the page's style gives its box.
function screenStyle() {
  const style = getComputedStyle(document.getElementById('screen'));
  return {
    columns: Number(style.getPropertyValue('--columns')),
    rows: Number(style.getPropertyValue('--rows')),
    fontSize: parseFloat(style.fontSize),
    fontFamily: style.fontFamily,
  };
}

// Plan text has the line ends of the user's system.
function usesCrLf() {
  const platform = navigator.userAgentData?.platform ?? navigator.platform ?? '';
  return /^win/i.test(platform);
}

// Each program's module factory, once its script is loaded. Both scripts
// name their factory `createProgram`, so each is taken as its script ends.
const factories = {};

function loadProgram(name) {
  factories[name] ??= loadScript(programs[name].script).then(() => window.createProgram);
  return factories[name];
}

class Page {
  constructor(name, params, createProgram) {
    this.name = name;
    this.params = params;
    this.createProgram = createProgram;
    const { columns, rows, fontSize, fontFamily } = screenStyle();
    this.columns = columns;
    this.rows = rows;
    this.terminal = new Terminal({
      cols: columns, rows, scrollback: 0, fontSize, fontFamily,
      theme: { background: '#000000', foreground: '#aaaaaa' }, minimumContrastRatio: 4.5,
    });
    // Tab is left to the page, to move the focus on.
    this.terminal.attachCustomKeyEventHandler((event) => event.key !== 'Tab');
    this.terminal.onData((data) => this.keyed(data));
    this.encoder = new TextEncoder();
    this.audio = null;
    this.oscillator = null;
    this.answers = {};
    this.download = null;
    this.written = 0;
    this.markedAt = 0;
    this.mark = Promise.resolve();
  }

  // The terminal drawn in its box, in turns short enough to leave a phone
  // free between them. The screen reader mode keeps the rows, and what is
  // written, in the accessibility tree.
  async open() {
    await nextTurn();
    this.terminal.open(document.getElementById('screen'));
    await nextTurn();
    this.terminal.options.screenReaderMode = true;
    this.takeInputEvents(document.querySelector('#screen .xterm-helper-textarea'));
    await nextTurn();
    // For the tests: what the page did that leaves no trace on the screen.
    window.flightplanPage = this;
  }

  start(typeFromLink) {
    this.queue = [];
    this.interrupted = false;
    this.answers = {};
    this.ended = null;
    this.linkTyped = !typeFromLink;
    this.terminal.reset();
    this.terminal.focus();
    setStatus('');
    describePlan(null);
    document.getElementById('share').hidden = true;
    document.getElementById('again').hidden = true;
    this.dropDownload();
    // main's status comes when it returns, which after a wait for a key is
    // long after callMain; a program that exits on its own (a run ended by
    // Ctrl+C) reports through onExit instead.
    // A run started again makes the callbacks of the one before it stale.
    const run = (this.runs = (this.runs ?? 0) + 1);
    let settled = false;
    // The terminal widget takes what was written in turns of its own: the
    // run is over once the last of it is on the screen.
    const finish = (status) => {
      if (settled || run !== this.runs) return;
      settled = true;
      this.terminal.write('', () => {
        if (run === this.runs) this.exited(status);
      });
    };
    this.createProgram({
      page: this.bridge(run),
      print: (text) => console.log(text),
      printErr: (text) => setStatus(text),
      onExit: (status) => setTimeout(() => finish(status), 50),
    }).then((module) => {
      this.module = module;
      const status = module.callMain([]);
      // A run that ends by exit() (Ctrl+C) after a wait ends by the module's
      // ExitStatus, thrown through the wait: its status, not a fault.
      if (module.Asyncify.currData) {
        module.Asyncify.whenDone().then(finish, (end) => (end?.name === 'ExitStatus' ? finish(end.status) : setStatus(String(end))));
      } else {
        finish(status);
      }
      if (typeFromLink) this.typeAnswers(run);
    });
  }

  // The page's side of run `run`: its files are offered only while it is the
  // page's run.
  bridge(run) {
    const files = new RunFiles((name, blob) => {
      if (run === this.runs) this.offerFile(name, blob);
    });
    return {
      ...files.bridge(),
      write: (bytes) => {
        this.written += bytes.length;
        this.terminal.write(bytes);
      },
      turnAfterScreen: () => this.turnAfterScreen(),
      columns: () => this.columns,
      rows: () => this.rows,
      takeTyped: (capacity) => this.queue.splice(0, capacity),
      lineEntered: (text) => this.noteAnswer(text),
      interruptAsked: () => this.interrupted,
      playTone: (hz, ms) => this.playTone(hz, ms),
      silenceTone: () => this.silenceTone(),
      printText: (bytes) => this.printText(bytes),
    };
  }

  // What a phone's keyboard, its paste or voice typing deliver comes as
  // input events, after a keydown of code 229 or none at all. The widget
  // leaves its own path for them out in the screen reader mode, and reads a
  // 229 key as what its text area gained (a line break as a line feed). So
  // the page types them itself: their text as keys, a line break as Enter, a
  // deletion as Backspace. A key the widget took on its keydown also reaches
  // the text area (there the screen reader reads it): that one is typed once.
  // Compositions (voice typing, word suggestions) stay the widget's, which
  // sends their text a timer's turn after they end: what comes before that
  // turn waits for it, so that it follows the composition's text.
  takeInputEvents(textarea) {
    let inKey = false;
    let keySent = false;
    let composed = false;
    const keyStarts = (event) => {
      inKey = true;
      keySent = false;
      if (event.keyCode === 229 && event.target === textarea) event.stopImmediatePropagation();
    };
    const keyEnds = () => {
      inKey = false;
      keySent = false;
    };
    const inTurn = (act) => (composed ? setTimeout(act, 0) : act());
    // Before the widget's own listeners, on the text area.
    window.addEventListener('keydown', keyStarts, true);
    window.addEventListener('keyup', keyEnds, true);
    this.terminal.onData(() => {
      if (inKey) keySent = true;
    });
    // After the widget's own: its turn comes first.
    textarea.addEventListener('compositionend', () => {
      composed = true;
      setTimeout(() => {
        composed = false;
      }, 0);
    });
    // A line break, alone or in text, is Enter; the text area never gets it.
    textarea.addEventListener('beforeinput', (event) => {
      const text = event.inputType === 'insertText' ? event.data ?? '' : '';
      if (!lineBreaks.includes(event.inputType) && !/[\r\n]/.test(text)) return;
      event.preventDefault();
      const keys = keySent ? '' : text === '' ? '\r' : text.replace(/\r?\n/g, '\r');
      inTurn(() => {
        if (keys !== '') this.keyed(keys);
        // As the widget does at Enter: the screen reader hears the line go.
        textarea.value = '';
      });
      keyEnds();
    });
    textarea.addEventListener('input', (event) => {
      if (!keySent && !event.isComposing) {
        if (event.inputType === 'insertText' && event.data) inTurn(() => this.keyed(event.data));
        else if (event.inputType === 'deleteContentBackward') inTurn(() => this.keyed('\x7f'));
      }
      keyEnds();
    });
  }

  // A long run's turn between its frames: the page paints, takes keys and
  // runs its timers, and the widget parses what it was written, in its own
  // timer's turns, which fill the run's least delay of a timer (4 ms; a turn
  // that waits for the widget to parse it all was slower on a busy machine).
  // Every `widgetBacklog` bytes the widget gets a mark, and the run waits
  // until it has parsed up to the mark before, so that what is written never
  // piles up (the widget refuses writes beyond 50 MB).
  turnAfterScreen() {
    const nextTurnOfRun = () => new Promise((resolve) => setTimeout(resolve, 0));
    if (this.written - this.markedAt < widgetBacklog) return nextTurnOfRun();
    const markBefore = this.mark;
    this.markedAt = this.written;
    this.mark = new Promise((resolve) => this.terminal.write('', resolve));
    return markBefore.then(nextTurnOfRun);
  }

  // A key the user pressed: it also lets the page's audio start.
  keyed(data) {
    this.resumeAudio();
    this.typed(data);
  }

  typed(data) {
    if (data.includes('\x03')) this.interrupted = true;
    this.queue.push(...this.encoder.encode(data.replaceAll('\x03', '')));
  }

  // The link's answers, each typed into its own question once the dialogue
  // asks it, one key at a time as a person would, for as long as their run
  // goes on; as on the command line, a question without an answer, or asked
  // again (a code out of range), waits for the keys.
  async typeAnswers(run) {
    const due = new Set(programs[this.name].questions.filter((question) => this.params.get(question) !== null));
    while (due.size > 0) {
      await new Promise((resolve) => setTimeout(resolve, typingDelayMs));
      if (run !== this.runs || this.ended !== null) return;
      const question = this.questionAsked();
      if (!due.has(question)) continue;
      due.delete(question);
      // What the line keeps is typed at the pace one can follow; the rest,
      // which the line drops, and the Enter at once.
      const characters = [...this.params.get(question)];
      const rest = characters.splice(lineKeeps).join('');
      for (const character of characters) {
        await new Promise((resolve) => setTimeout(resolve, typingDelayMs));
        if (run !== this.runs || this.ended !== null) return;
        this.typed(character);
      }
      await new Promise((resolve) => setTimeout(resolve, typingDelayMs));
      if (run !== this.runs || this.ended !== null) return;
      this.typed(rest + '\r');
    }
    this.linkTyped = true;
  }

  // The question whose "? " the cursor stands right after, nothing typed yet
  // and no key waiting, or null.
  questionAsked() {
    const buffer = this.terminal.buffer.active;
    const row = buffer.baseY + buffer.cursorY;
    const cursorRow = buffer.getLine(row)?.translateToString(false, 0, buffer.cursorX) ?? '';
    if (!cursorRow.endsWith('? ') || this.queue.length > 0) return null;
    let shown = '';
    for (let above = Math.max(0, row - 3); above < row; above += 1) shown += buffer.getLine(above)?.translateToString(false) ?? '';
    shown += cursorRow;
    let latest = null;
    for (const { question, mark } of promptMarks) {
      const at = shown.lastIndexOf(mark);
      if (at >= 0 && (latest === null || at > latest.at)) latest = { question, at };
    }
    return latest?.question ?? null;
  }

  noteAnswer(text) {
    const joined = text.replaceAll('\n', '');
    const answerAt = joined.lastIndexOf('? ');
    if (answerAt < 0) return;
    const prompt = joined.slice(0, answerAt);
    let latest = null;
    for (const { question, mark } of promptMarks) {
      const at = prompt.lastIndexOf(mark);
      if (at >= 0 && (latest === null || at > latest.at)) latest = { question, at };
    }
    if (latest !== null) this.answers[latest.question] = joined.slice(answerAt + 2).trimEnd();
  }

  linkToPlan() {
    const url = new URL(window.location.href);
    url.search = '';
    url.searchParams.set('program', this.name);
    for (const question of programs[this.name].questions) {
      if (this.answers[question] === undefined) return null;
      url.searchParams.set(question, this.answers[question]);
    }
    return url.toString();
  }

  exited(status) {
    this.ended = status;
    this.silenceTone();
    setStatus(status === 0 ? 'The run is complete.' : `The run ended with status ${status}.`);
    const link = status === 0 ? this.linkToPlan() : null;
    if (link !== null) {
      document.getElementById('link').value = link;
      document.getElementById('share').hidden = false;
      describePlan(this.answers);
    }
    document.getElementById('again').hidden = false;
  }

  // The plan's file as the file program writes it, made by that program run
  // out of sight for the same answers.
  planFile() {
    const { code, count } = this.answers;
    const key = `${code}\n${count}`;
    if (this.plan?.key !== key) {
      const file = makePlanFile(code, count);
      // A run that failed is tried again at the next click.
      file.catch(() => {
        if (this.plan?.file === file) this.plan = null;
      });
      this.plan = { key, file };
    }
    return this.plan.file;
  }

  // The plan's text on the clipboard, with the line ends of the user's
  // system; a plan too long for it is offered as its file instead (the file
  // program's run already offers a file of the same answers, when it wrote
  // one).
  async copyPlan() {
    let file;
    try {
      file = await this.planFile();
    } catch (error) {
      setStatus(`The page could not make the plan's text: ${error.message}.`);
      return;
    }
    if (file.size > clipboardLimit) {
      if (this.download === null) this.offerFile('plan.txt', file, false);
      setStatus(`The plan is ${file.size.toLocaleString('en')} bytes long, more than the page copies ` +
        `(${clipboardLimit.toLocaleString('en')}): its file is offered below instead.`);
      return;
    }
    const text = cp437Text(new Uint8Array(await file.arrayBuffer()));
    copyText(usesCrLf() ? text : text.replaceAll('\r\n', '\n'), 'The plan is on the clipboard.');
  }

  resumeAudio() {
    if (this.audio === null) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      this.audio = new Context();
    }
    if (this.audio.state === 'suspended') this.audio.resume();
  }

  playTone(hz, ms) {
    // Browsers start audio only after the user's first key press or click;
    // before it, an audio context (slow to make) would stay silent.
    if (this.audio === null && navigator.userActivation && !navigator.userActivation.hasBeenActive) return false;
    this.resumeAudio();
    if (this.audio === null) return false;
    const oscillator = this.audio.createOscillator();
    oscillator.type = 'square';
    oscillator.frequency.value = hz;
    const gain = this.audio.createGain();
    gain.gain.value = 0.1;
    oscillator.connect(gain).connect(this.audio.destination);
    const start = this.audio.currentTime;
    oscillator.start(start);
    oscillator.stop(start + ms / 1000);
    this.oscillator = oscillator;
    return true;
  }

  silenceTone() {
    if (this.oscillator === null) return;
    try { this.oscillator.stop(); } catch (e) { /* already stopped */ }
    this.oscillator = null;
  }

  // The page keeps one file, the last one offered: the blob's address of the
  // one before is given back, so the browser can drop its bytes.
  offerFile(name, blob, save = true) {
    this.dropDownload();
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    link.textContent = `Download ${name}`;
    const where = document.getElementById('download');
    where.replaceChildren('The plan file: ', link);
    where.hidden = false;
    this.download = { name, url };
    if (save) link.click();
  }

  dropDownload() {
    if (this.download === null) return;
    URL.revokeObjectURL(this.download.url);
    this.download = null;
    const where = document.getElementById('download');
    where.hidden = true;
    where.replaceChildren();
  }

  printText(bytes) {
    const text = cp437Text(bytes).replaceAll('\r', '');
    const frame = document.createElement('iframe');
    frame.style.display = 'none';
    document.body.append(frame);
    const pre = frame.contentDocument.createElement('pre');
    pre.textContent = text;
    frame.contentDocument.body.append(pre);
    this.printed = text;
    frame.contentWindow.print();
  }
}

// The files a run writes, each kept in blobs of the browser's as its bytes
// come (never whole in the page's memory), until it is closed and `offer`
// gets it as one blob.
class RunFiles {
  constructor(offer) {
    this.offer = offer;
    this.open = new Map();
  }

  of(file) {
    if (!this.open.has(file)) this.open.set(file, { blobs: [], pending: [], pendingSize: 0 });
    return this.open.get(file);
  }

  static seal(kept) {
    if (kept.pending.length === 0) return;
    kept.blobs.push(new Blob(kept.pending));
    kept.pending = [];
    kept.pendingSize = 0;
  }

  bridge() {
    return {
      addToFile: (file, bytes) => {
        const kept = this.of(file);
        kept.pending.push(bytes.slice());
        kept.pendingSize += bytes.length;
        if (kept.pendingSize >= fileSlice) RunFiles.seal(kept);
      },
      emptyFile: (file) => this.open.delete(file),
      offerFile: (file, name) => {
        const kept = this.of(file);
        this.open.delete(file);
        RunFiles.seal(kept);
        this.offer(name, new Blob(kept.blobs, { type: 'application/octet-stream' }));
      },
    };
  }
}

// The plan's file (code page 437, CR LF) from the file program run out of sight.
async function makePlanFile(code, count) {
  const createProgram = await loadProgram('file');
  const typed = [...new TextEncoder().encode(`plan.txt\r${code}\r${count}\r`)];
  return new Promise((resolve, reject) => {
    createProgram({
      page: {
        ...new RunFiles((name, plan) => resolve(plan)).bridge(),
        write: () => {}, turnAfterScreen: () => new Promise((resolve) => setTimeout(resolve, 0)), columns: () => 80, rows: () => 25,
        takeTyped: (capacity) => typed.splice(0, capacity),
        lineEntered: () => {}, interruptAsked: () => false,
        playTone: () => false, silenceTone: () => {},
        printText: () => {},
      },
      print: () => {}, printErr: () => {},
      onExit: (status) => reject(new Error(`the plan's run ended with status ${status}`)),
    }).then((module) => module.callMain([]));
  });
}

// Code page 437's bytes as text, a slice at a time (a character a byte, all
// within 16 bits): a long plan is more bytes than an array holds elements.
const cp437Units = Uint16Array.from(cp437, (character) => character.charCodeAt(0));
// The plan's line ends stay line ends.
cp437Units[10] = 10;
cp437Units[13] = 13;
const utf16 = new TextDecoder('utf-16le');

function cp437Text(bytes) {
  const parts = [];
  const units = new Uint16Array(Math.min(bytes.length, 1 << 16));
  for (let start = 0; start < bytes.length; start += units.length) {
    const slice = bytes.subarray(start, start + units.length);
    for (let i = 0; i < slice.length; ++i) units[i] = cp437Units[slice[i]];
    parts.push(utf16.decode(units.subarray(0, slice.length)));
  }
  return parts.join('');
}

// The title and description name the plan shown (none: the page's own), by
// the code and the count the run used. An answer is named only as the plain
// number the program read from it: a whole number in the code's range, a
// count up to the last the loop reaches. Another spelling ("007", "12abc",
// "1,5") names no plan, for the page does not read numbers itself.
const pageTitle = document.title;
const pageDescription = document.querySelector('meta[name="description"]').content;
const plainNumber = /^(0|-?[1-9][0-9]*)$/;

function planNamed(answers) {
  if (answers === null || !plainNumber.test(answers.code) || !plainNumber.test(answers.count)) return null;
  const code = Number(answers.code);
  const count = Number(answers.count);
  if (code < -32768 || code > 32767 || count < 0 || count > 16777215) return null;
  return { code, count };
}

function describePlan(answers) {
  const meta = document.querySelector('meta[name="description"]');
  const plan = planNamed(answers);
  if (plan === null) {
    document.title = pageTitle;
    meta.content = pageDescription;
    return;
  }
  document.title = `Flight plan: code ${plan.code}, ${plan.count} waypoints`;
  meta.content = `The flight plan of generation code ${plan.code} with ${plan.count} waypoints: ` +
    'the same code and count give the same plan every time.';
}

function nextTurn() {
  return new Promise((resolve) => setTimeout(resolve, 0));
}

function setStatus(text) {
  document.getElementById('status').textContent = text;
}

function loadScript(src) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = src;
    script.onload = resolve;
    script.onerror = () => reject(new Error(`cannot load ${src}`));
    document.head.append(script);
  });
}

function copyText(text, done) {
  if (!navigator.clipboard) {
    setStatus('This browser gives the page no clipboard.');
    return;
  }
  navigator.clipboard.writeText(text).then(() => setStatus(done), () => setStatus('The browser did not let the page copy.'));
}

async function main() {
  const params = new URLSearchParams(window.location.search);
  const name = chosenProgram(params);
  if (name === null) {
    setStatus('This link names a program the page does not have: choose one of the two above.');
    return;
  }
  document.getElementById(`choose-${name}`).setAttribute('aria-current', 'page');
  // The module, its code and the terminal widget load side by side.
  const preload = Object.assign(document.createElement('link'),
    { rel: 'preload', as: 'fetch', href: programs[name].script.replace(/\.js$/, '.wasm'), crossOrigin: 'anonymous' });
  document.head.append(preload);
  const [createProgram] = await Promise.all([loadProgram(name), loadScript('xterm.js')]);
  const page = new Page(name, params, createProgram);
  await page.open();
  document.getElementById('enter').addEventListener('click', () => {
    page.keyed('\r');
    page.terminal.focus();
  });
  document.getElementById('again').addEventListener('click', () => page.start(false));
  document.getElementById('copy').addEventListener('click', () => {
    const link = document.getElementById('link');
    link.select();
    copyText(link.value, 'The link is on the clipboard.');
  });
  document.getElementById('copy-plan').addEventListener('click', () => page.copyPlan());
  const share = document.getElementById('share-link');
  if (navigator.share) {
    share.hidden = false;
    share.addEventListener('click', () => {
      navigator.share({ title: document.title, url: document.getElementById('link').value }).catch(() => {});
    });
  }
  page.start(true);
}

// The service worker keeps the site for visits without a network; it is
// asked for once the page has loaded, so it never delays the first screen,
// and asked each time whether the site has a new build, whose worker then
// keeps the new files in place of the old.
window.addEventListener('load', () => {
  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' })
      .then((registration) => registration.active && registration.update())
      .catch(() => {});
  }
});

main().catch((error) => setStatus(String(error)));
