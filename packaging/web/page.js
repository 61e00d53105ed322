// Starts the game in the page's screen and, once it has ended, says so and offers to start
// it again (a fresh page is a fresh run, as a new start of the program is).
'use strict';
(() => {
  const screen = document.getElementById('screen');
  const status = document.getElementById('status');
  const ended = document.getElementById('ended');

  const end = (exit) => {
    screen.hidden = true;
    ended.dataset.exitCode = exit.crashed ? '' : String(exit.code);  // as a shell would see it
    if (exit.crashed) {
      status.textContent = 'Игра остановилась из-за ошибки.';
      status.hidden = false;
    } else {
      status.hidden = true;
    }
    ended.hidden = false;
    document.getElementById('again').focus();
  };
  document.getElementById('again').addEventListener('click', () => window.location.reload());

  qtLoad({
    qt: {
      entryFunction: window.zhuklony_entry,
      containerElements: [screen],
      onLoaded: () => { status.hidden = true; },
      onExit: end,
    },
  }).catch((error) => {
    console.error(error);
    end({ crashed: true });
  });
})();
