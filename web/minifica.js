// Makes the page's scripts and the game's .js smaller for the site (run by tools/web.sh): comments
// and blanks out, local names shortened, by Debian's terser. Property names stay as they are, so
// the page, the program and the tests still meet by name. Rewrites each FILE in place; the same
// input always gives the same bytes.
//   node web/minifica.js FILE...
'use strict';
const fs = require('fs');
const { minify } = require('terser');

(async () => {
  for (const arquivo of process.argv.slice(2)) {
    const r = await minify(fs.readFileSync(arquivo, 'utf8'), { compress: true, mangle: true, format: { comments: false } });
    fs.writeFileSync(arquivo, r.code);
  }
})().catch((e) => {
  console.error(`minifica.js: ${e.message}`);
  process.exit(1);
});
