// The browser engine a web scenario runs in, chosen by VIMBA_MOTOR: chromium (the default,
// launched by apoio.js as before), firefox (Debian's firefox-esr through puppeteer-core over
// WebDriver BiDi) or webkit (WebKitGTK's MiniBrowser over W3C WebDriver, webkit.js). Each hands
// the scenarios a puppeteer-shaped browser, so one scenario serves the three.
//   MOTOR                  the engine's name
//   falta()                why the engine cannot run here (its browser missing), or null
//   abre(perfil, registra) the browser on that profile folder; registra(pid) gets each process group
//   PERFIL_EFEMERO         why storage does not outlive the browser in this engine, or null
//   lingua()               the browser's language(s) to launch with: VIMBA_LINGUA, else pt-BR
'use strict';
const fs = require('fs');

const MOTOR = process.env.VIMBA_MOTOR || 'chromium';
const FIREFOX = '/usr/bin/firefox-esr';

const MOTORES = {
  chromium: {
    falta: () => (fs.existsSync('/usr/bin/chromium') ? null
      : '/usr/bin/chromium is missing (Debian\'s chromium; tools/deps.sh check installs it)'),
  },
  firefox: {
    falta: () => (fs.existsSync(FIREFOX) ? null
      : `${FIREFOX} is missing (Debian's firefox-esr; tools/deps.sh check installs it)`),
    abre: async (perfil, registra) => {
      const puppeteer = require('puppeteer-core');
      // Sound: with no sound card (and ALSA's null device offers it no channels) Firefox's audio
      // context stays suspended; its own stand-in output runs it at the real pace, as headless
      // Chromium's fake output does.
      const navegador = await puppeteer.launch({
        extraPrefsFirefox: { 'media.cubeb.force_mock_context': true, 'intl.accept_languages': lingua() },
        browser: 'firefox',
        executablePath: FIREFOX,
        headless: true,
        userDataDir: perfil,
        handleSIGINT: false, handleSIGTERM: false, handleSIGHUP: false,
        protocolTimeout: 60000,
        timeout: 60000,
      });
      registra(navegador.process().pid);
      return navegador;
    },
  },
  webkit: {
    // MiniBrowser in automation mode keeps its website data in memory (nothing is written under
    // its data folder), so a record survives reloads and closed tabs but not a new browser.
    efemero: 'MiniBrowser --automation keeps website data in memory only',
    falta: () => require('./webkit').falta(),
    abre: (perfil, registra) => require('./webkit').abre(perfil, registra),
  },
};

// The browser's language for the page: VIMBA_LINGUA when set (the language test sets it), else
// Brazilian Portuguese, the language the scenarios read the page and the game in.
function lingua() { return process.env.VIMBA_LINGUA || 'pt-BR'; }

if (!MOTORES[MOTOR]) throw new Error(`VIMBA_MOTOR=${MOTOR}: not one of ${Object.keys(MOTORES).join(', ')}`);

module.exports = {
  MOTOR,
  lingua,
  falta: MOTORES[MOTOR].falta,
  abre: MOTORES[MOTOR].abre,
  PERFIL_EFEMERO: MOTORES[MOTOR].efemero || null,
};
