// Writes the Debian package's copyright file in the machine-readable format: Tunelift's own
// licence, the Boost headers compiled into the program, and one paragraph for each npm package that
// the embedded interface bundles, read from that package's manifest, licence file and bundled files.
// A licence this file has no text for stops the build, so the list cannot silently go stale.
//
//   node copyright.mjs BUNDLED-PACKAGES.json YEAR CONTACT HOMEPAGE OUT
//
// BUNDLED-PACKAGES.json is what the interface's build writes: [{name, version, dir, files}]; YEAR,
// CONTACT and HOMEPAGE are Tunelift's own (the release's year, the package's contact and homepage).
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { basename, relative } from 'node:path';
import { fileURLToPath } from 'node:url';

const kLicenceDir = fileURLToPath(new URL('licences/', import.meta.url));

/** SPDX identifiers to the short names of the copyright format; each has a text in licences/. */
const kShortNames = {
  'GPL-3.0-or-later': 'GPL-3+',
  'Apache-2.0': 'Apache-2.0',
  MIT: 'Expat',
  ISC: 'ISC',
  'OFL-1.1': 'OFL-1.1',
  'BSL-1.0': 'BSL-1.0',
};

/** Headings by which a licence file names a licence besides the one its manifest declares. */
const kHeadings = [
  [/\bMIT License\b/i, 'MIT'],
  [/\bISC License\b/i, 'ISC'],
  [/\bApache License,?\s+Version 2\.0\b/i, 'Apache-2.0'],
  [/\bOpen Font License,? Version 1\.1\b/i, 'OFL-1.1'],
  [/\bBoost Software License\b/i, 'BSL-1.0'],
];

/** A notice starts with "Copyright" followed by "(c)", "©" or a year; "Copyright Holder" is not one. */
const kNotice = /\bCopyright\s+(?:(?:\(c\)|©)\s*|(?=\d{4}))/gi;

/**
 * The holders named by the copyright notices in a text, without the word "Copyright", in order and
 * without repeats. Font licence files list one notice per font file on one line
 * ("… Authors (url) Inter-Italic[wght].ttf: Copyright …"); the file names are dropped.
 */
export function copyrightNotices(text) {
  const found = [];
  for (const line of text.split('\n')) {
    const starts = [...line.matchAll(kNotice)];
    starts.forEach((m, i) => {
      const end = i + 1 < starts.length ? starts[i + 1].index : line.length;
      const holder = line
        .slice(m.index + m[0].length, end)
        .replace(/\s+\S+\.(?:ttf|otf|woff2?):?\s*$/i, '')
        .replace(/\s*\*\/.*$/, '')
        .trim();
      if (/^\d{4}\b.*\S|^[A-Za-z]/.test(holder) && !found.includes(holder)) found.push(holder);
    });
  }
  return found;
}

/** The SPDX identifiers of a manifest's licence expression ("MIT", "(MIT OR Apache-2.0)"). */
function spdxIds(expression) {
  return expression
    .replace(/[()]/g, ' ')
    .split(/\s+(?:OR|AND)\s+|\s+/)
    .filter(Boolean);
}

/** The licences of a package: its manifest's, and any other its licence file names by heading. */
export function licencesOf(manifestLicence, licenceText) {
  const ids = spdxIds(manifestLicence ?? '');
  for (const [heading, id] of kHeadings) if (heading.test(licenceText) && !ids.includes(id)) ids.push(id);
  return ids;
}

function shortName(id, what) {
  const name = kShortNames[id];
  if (!name) throw new Error(`${what}: no licence text for "${id}" in packaging/licences; add it and its short name`);
  return name;
}

function licenceFile(dir, files) {
  const name = files.find((f) => /^(?:licen[cs]e|copying)(?:\.(?:md|txt))?$/i.test(f));
  return name ? readFileSync(`${dir}/${name}`, 'utf8') : '';
}

/** One bundled package's paragraph fields: its copyright holders and its licence short names. */
export function describePackage(pkg) {
  const manifest = JSON.parse(readFileSync(`${pkg.dir}/package.json`, 'utf8'));
  const licenceText = licenceFile(pkg.dir, readdirSync(pkg.dir));
  const what = `${pkg.name} ${pkg.version}`;
  let holders = copyrightNotices(licenceText);
  // No notice in the licence file (Apache's has none): the headers of the bundled files.
  if (holders.length === 0) {
    for (const file of pkg.files) {
      if (/\.(?:m?js|cjs|css)$/.test(file)) {
        for (const h of copyrightNotices(readFileSync(file, 'utf8'))) if (!holders.includes(h)) holders.push(h);
      }
    }
  }
  if (holders.length === 0) throw new Error(`${what}: no copyright notice in its licence file or its bundled files`);
  const ids = licencesOf(manifest.license, licenceText);
  if (ids.length === 0) throw new Error(`${what}: its manifest names no licence`);
  // A choice the manifest offers stays a choice; a licence found beside it applies as well.
  const joiner = /\sOR\s/.test(manifest.license ?? '') ? ' or ' : ' and ';
  return { holders, licences: ids.map((id) => shortName(id, what)), joiner };
}

/** A field's value over several lines, or a licence text, as the format folds them. */
function folded(lines) {
  return lines.map((l) => (l.trim() === '' ? ' .' : ` ${l.trimEnd()}`)).join('\n');
}

function paragraph(fields) {
  return Object.entries(fields)
    .map(([key, value]) => (Array.isArray(value) ? `${key}:\n${folded(value)}` : `${key}: ${value}`))
    .join('\n');
}

/** The whole copyright file for the bundled packages; `own` is Tunelift's {year, contact, homepage}. */
export function renderCopyright(packages, own, sourceDir) {
  const used = new Set(['GPL-3+', 'BSL-1.0']);
  const paragraphs = [
    paragraph({
      Format: 'https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/',
      'Upstream-Name': 'Tunelift',
      'Upstream-Contact': own.contact,
      Source: own.homepage,
    }),
    paragraph({ Files: '*', Copyright: `${own.year} Tunelift developers`, License: 'GPL-3+' }),
    paragraph({
      Files: '/usr/include/boost/*',
      Copyright: ['2003-2022 Christopher M. Kohlhoff', '2006-2022 Beman Dawes, Peter Dimov and the other Boost authors'],
      License: 'BSL-1.0',
      Comment: "Boost's header-only libraries (Asio, System, Assert), compiled into /usr/bin/tunelift.",
    }),
  ];
  for (const pkg of packages) {
    const { holders, licences, joiner } = describePackage(pkg);
    licences.forEach((l) => used.add(l));
    paragraphs.push(
      paragraph({
        Files: `${relative(sourceDir, pkg.dir)}/*`,
        Copyright: holders,
        License: licences.join(joiner),
        Comment: `${pkg.name} ${pkg.version}, bundled into the interface that /usr/bin/tunelift embeds.`,
      }),
    );
  }
  for (const name of [...used].sort()) {
    const text = readFileSync(`${kLicenceDir}/${name}`, 'utf8').replace(/\n+$/, '').split('\n');
    paragraphs.push(`License: ${name}\n${folded(text)}`);
  }
  return `${paragraphs.join('\n\n')}\n`;
}

if (process.argv[1] && basename(process.argv[1]) === basename(fileURLToPath(import.meta.url))) {
  const [packagesFile, year, contact, homepage, out] = process.argv.slice(2);
  if (!packagesFile || !year || !contact || !homepage || !out) {
    console.error('usage: node copyright.mjs BUNDLED-PACKAGES.json YEAR CONTACT HOMEPAGE OUT');
    process.exit(2);
  }
  const packages = JSON.parse(readFileSync(packagesFile, 'utf8'));
  const sourceDir = fileURLToPath(new URL('../', import.meta.url));
  try {
    writeFileSync(out, renderCopyright(packages, { year, contact, homepage }, sourceDir));
  } catch (err) {
    console.error(`copyright.mjs: ${err.message}`);
    process.exit(1);
  }
}
