#!/usr/bin/env node
// Writes resources/cityarea.txt: China's administrative division code list (GB/T 2260)
// for the 31 province-level units of the mainland, one "code name" per line, in code
// order, GBK-encoded, every line ended by CR LF.
//
// Source data: npm package gb2260, version 0.6.0 (pinned in package.json), edition
// "201607" of its lib/ folder. That edition keeps the official prefecture lines
// "市辖区", "省直辖县级行政区划" and "自治区直辖县级行政区划".
//
// Usage: npm ci && node generate.js [output path]

'use strict';

const fs = require('fs');
const path = require('path');
const iconv = require('iconv-lite');

const SOURCE_PACKAGE = 'gb2260@0.6.0';
const EDITION = '201607';
// Taiwan, Hong Kong and Macao are not part of the list the program carries.
const EXCLUDED_PROVINCES = new Set(['71', '81', '82']);
const EXPECTED_PROVINCE_COUNT = 31;

function loadEdition() {
  const pkg = require('gb2260/package.json');
  if (`${pkg.name}@${pkg.version}` !== SOURCE_PACKAGE) {
    throw new Error(`expected ${SOURCE_PACKAGE}, found ${pkg.name}@${pkg.version}; run npm ci`);
  }
  return require(`gb2260/lib/${EDITION}.json`);
}

function divisionLines(codeToName) {
  const codes = Object.keys(codeToName)
    .filter((code) => !EXCLUDED_PROVINCES.has(code.slice(0, 2)))
    .sort();
  return codes.map((code) => {
    const name = codeToName[code];
    if (!/^\d{6}$/.test(code)) throw new Error(`malformed code ${code}`);
    if (!name || /\s/.test(name)) throw new Error(`malformed name for ${code}: "${name}"`);
    return `${code} ${name}`;
  });
}

function encodeGbk(lines) {
  const text = lines.map((line) => `${line}\r\n`).join('');
  const bytes = iconv.encode(text, 'gbk');
  // A name outside GBK would silently become "?": refuse instead.
  if (iconv.decode(bytes, 'gbk') !== text) throw new Error('a name cannot be encoded in GBK');
  return bytes;
}

function main() {
  const lines = divisionLines(loadEdition());
  const provinces = lines.filter((line) => line.slice(2, 6) === '0000');
  if (provinces.length !== EXPECTED_PROVINCE_COUNT) {
    throw new Error(`expected ${EXPECTED_PROVINCE_COUNT} province lines, got ${provinces.length}`);
  }
  const output = process.argv[2] || path.join(__dirname, '..', '..', 'resources', 'cityarea.txt');
  fs.writeFileSync(output, encodeGbk(lines));
  console.log(`${output}: ${lines.length} lines from ${SOURCE_PACKAGE} edition ${EDITION}`);
}

main();
