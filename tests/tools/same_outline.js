// Checks that a record converted to standard SGF reads in @sabaki/sgf as the original does: the
// same tree of nodes with the same moves and passes, comments, labels, triangle and square marks,
// setup stones, and game information (names, event, round, place, time, date, result, komi and
// a property no program here knows). Exit status 0 when they match, 1 with the first difference.
//   node same_outline.js TOOLS_JS ORIGINAL CONVERTED
'use strict';
const path = require('path');
const [toolsJs, originalFile, convertedFile] = process.argv.slice(2);
const sgf = require(path.join(path.resolve(toolsJs), 'node_modules', '@sabaki', 'sgf'));

const kept = ['B', 'W', 'C', 'LB', 'TR', 'SQ', 'AB', 'AW', 'PB', 'PW', 'BR', 'WR', 'EV', 'RO',
              'PC', 'TM', 'DT', 'RE', 'KM', 'SZ', 'XZ'];
// Lists of points or labels, whose order means nothing.
const unordered = new Set(['LB', 'TR', 'SQ', 'AB', 'AW']);

// One line a node, indented by its depth: its kept properties in the order above.
function outline(root) {
  const lines = [];
  const stack = [[root, 0]];
  while (stack.length > 0) {
    const [node, depth] = stack.pop();
    let line = ' '.repeat(depth);
    for (const id of kept) {
      if (!node.data[id]) continue;
      const values = unordered.has(id) ? [...node.data[id]].sort() : node.data[id];
      line += id + values.map((v) => '[' + v + ']').join('');
    }
    lines.push(line);
    for (let i = node.children.length - 1; i >= 0; --i) stack.push([node.children[i], depth + 1]);
  }
  return lines;
}

const [original, converted] = [originalFile, convertedFile].map((f) => sgf.parseFile(f));
if (original.length !== 1 || converted.length !== 1) {
  console.error(`expected one game in each, found ${original.length} and ${converted.length}`);
  process.exit(1);
}
const a = outline(original[0]);
const b = outline(converted[0]);
for (let i = 0; i < Math.max(a.length, b.length); ++i) {
  if (a[i] !== b[i]) {
    console.error(`node ${i + 1} differs:\n  original:  ${a[i]}\n  converted: ${b[i]}`);
    process.exit(1);
  }
}
console.log(`${a.length} nodes, the same`);
