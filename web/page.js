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
// Some 130 of a long plan's frames, a few hundredths of a second of parsing.
const widgetBacklog = 1 << 20;

function chosenProgram(params) {
  return programs[params.get('program')] ? params.get('program') : 'screen';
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
    this.files = [];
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
      page: this.bridge(),
      print: (text) => console.log(text),
      printErr: (text) => setStatus(text),
      onExit: (status) => setTimeout(() => finish(status), 50),
    }).then((module) => {
      this.module = module;
      const status = module.callMain([]);
      if (module.Asyncify.currData) module.Asyncify.whenDone().then(finish);
      else finish(status);
      if (typeFromLink) this.typeAnswers(run);
    });
  }

  bridge() {
    return {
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
      offerFile: (name, bytes) => this.offerFile(name, bytes),
      printText: (bytes) => this.printText(bytes),
    };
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
      for (const character of this.params.get(question) + '\r') {
        await new Promise((resolve) => setTimeout(resolve, typingDelayMs));
        if (run !== this.runs || this.ended !== null) return;
        this.typed(character);
      }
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

  // The plan's text as the file program writes it through CONS:, made by
  // that program run out of sight for the same answers; line ends of the
  // user's system.
  async planText() {
    const { code, count } = this.answers;
    const key = `${code}\n${count}`;
    if (this.plan?.key !== key) {
      const text = makePlanText(code, count);
      // A run that failed is tried again at the next click.
      text.catch(() => {
        if (this.plan?.text === text) this.plan = null;
      });
      this.plan = { key, text };
    }
    return this.plan.text;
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

  offerFile(name, bytes) {
    const blob = new Blob([bytes], { type: 'application/octet-stream' });
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    link.textContent = `Download ${name}`;
    const where = document.getElementById('download');
    where.replaceChildren('The plan file: ', link);
    where.hidden = false;
    this.files.push({ name, bytes });
    link.click();
  }

  printText(bytes) {
    const text = Array.from(bytes, (byte) => (byte === 13 ? '' : byte === 10 ? '\n' : cp437[byte])).join('');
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

async function makePlanText(code, count) {
  const createProgram = await loadProgram('file');
  const typed = [...new TextEncoder().encode(`plan.txt\r${code}\r${count}\r`)];
  const bytes = await new Promise((resolve, reject) => {
    createProgram({
      page: {
        write: () => {}, turnAfterScreen: () => new Promise((resolve) => setTimeout(resolve, 0)), columns: () => 80, rows: () => 25,
        takeTyped: (capacity) => typed.splice(0, capacity),
        lineEntered: () => {}, interruptAsked: () => false,
        playTone: () => false, silenceTone: () => {},
        offerFile: (name, plan) => resolve(plan), printText: () => {},
      },
      print: () => {}, printErr: () => {},
      onExit: (status) => reject(new Error(`the plan's run ended with status ${status}`)),
    }).then((module) => module.callMain([]));
  });
  const text = Array.from(bytes, (byte) => (byte === 13 ? '\r' : byte === 10 ? '\n' : cp437[byte])).join('');
  return usesCrLf() ? text : text.replaceAll('\r\n', '\n');
}

// The title and description name the plan shown (none: the page's own).
const pageTitle = document.title;
const pageDescription = document.querySelector('meta[name="description"]').content;

function describePlan(answers) {
  const meta = document.querySelector('meta[name="description"]');
  if (answers === null) {
    document.title = pageTitle;
    meta.content = pageDescription;
    return;
  }
  document.title = `Flight plan: code ${answers.code}, ${answers.count} waypoints`;
  meta.content = `The flight plan of generation code ${answers.code} with ${answers.count} waypoints: ` +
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
  Promise.resolve(text).then((value) => navigator.clipboard.writeText(value))
    .then(() => setStatus(done), () => setStatus('The browser did not let the page copy.'));
}

async function main() {
  const params = new URLSearchParams(window.location.search);
  const name = chosenProgram(params);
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
  document.getElementById('copy-plan').addEventListener('click', () =>
    copyText(page.planText(), 'The plan is on the clipboard.'));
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
