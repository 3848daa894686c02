// The page around the programs: the terminal widget, the keys, the beep, the
// plan file's download, the print dialog, and links that carry a plan's
// answers. The programs reach all of it through `Module.page`.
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

function chosenProgram(params) {
  return programs[params.get('program')] ? params.get('program') : 'screen';
}

function columnsForPage() {
  return window.matchMedia('(max-width: 759px)').matches ? 40 : 80;
}

class Page {
  constructor(name, params) {
    this.name = name;
    this.params = params;
    this.columns = columnsForPage();
    this.terminal = new Terminal({
      cols: this.columns, rows: 25, scrollback: 0, fontSize: 15,
      fontFamily: 'DejaVu Sans Mono, Menlo, Consolas, monospace',
      theme: { background: '#000000', foreground: '#aaaaaa' },
    });
    this.terminal.open(document.getElementById('screen'));
    this.terminal.onData((data) => this.typed(data));
    this.encoder = new TextEncoder();
    this.audio = null;
    this.oscillator = null;
    this.answers = {};
    this.files = [];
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
    document.getElementById('share').hidden = true;
    document.getElementById('again').hidden = true;
    // main's status comes when it returns, which after a wait for a key is
    // long after callMain; a program that exits on its own (a run ended by
    // Ctrl+C) reports through onExit instead.
    // A run started again makes the callbacks of the one before it stale.
    const run = (this.runs = (this.runs ?? 0) + 1);
    let settled = false;
    const finish = (status) => {
      if (settled || run !== this.runs) return;
      settled = true;
      this.exited(status);
    };
    createProgram({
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
      write: (bytes) => this.terminal.write(bytes),
      columns: () => this.columns,
      rows: () => 25,
      takeTyped: (capacity) => this.queue.splice(0, capacity),
      lineEntered: (text) => this.noteAnswer(text),
      interruptAsked: () => this.interrupted,
      playTone: (hz, ms) => this.playTone(hz, ms),
      silenceTone: () => this.silenceTone(),
      offerFile: (name, bytes) => this.offerFile(name, bytes),
      printText: (bytes) => this.printText(bytes),
    };
  }

  typed(data) {
    this.resumeAudio();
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
    }
    document.getElementById('again').hidden = false;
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

async function main() {
  const params = new URLSearchParams(window.location.search);
  const name = chosenProgram(params);
  document.getElementById(`choose-${name}`).setAttribute('aria-current', 'page');
  await loadScript(programs[name].script);
  const page = new Page(name, params);
  document.getElementById('enter').addEventListener('click', () => {
    page.typed('\r');
    page.terminal.focus();
  });
  document.getElementById('again').addEventListener('click', () => page.start(false));
  document.getElementById('copy').addEventListener('click', () => {
    const link = document.getElementById('link');
    link.select();
    if (navigator.clipboard) navigator.clipboard.writeText(link.value).catch(() => {});
  });
  page.start(true);
}

main().catch((error) => setStatus(String(error)));
