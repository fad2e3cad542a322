// Writes the machine-readable Debian copyright file of the package: the suite itself, then every npm
// package carried in node_modules with its licence and the copyright lines of its own licence file, then
// the text of each licence met (taken from the first package that ships it).
//   node copyright.js SOURCE_ROOT OUTPUT
// Fails when a package names no licence that this file knows how to read, so that a new lock file is
// looked at before it is shipped.
"use strict";
const fs = require("fs");
const path = require("path");

const [root, output] = process.argv.slice(2);
const folders = [
  ["thermodesk/opc/bridge", "usr/share/thermodesk/opc-bridge"],
  ["plantsim/opcua/server", "usr/share/plantsim/opcua-server"],
];
// Packages whose package.json names no licence: what their own files say.
const undeclared = { dequeue: "BSD-2-Clause", precond: "MIT" };
const commonLicenses = { "Apache-2.0": "/usr/share/common-licenses/Apache-2.0" };

function licenceFile(dir) {
  const name = fs.readdirSync(dir).find((f) => /^(licen[cs]e|copying)(\.(md|txt))?$/i.test(f));
  return name ? fs.readFileSync(path.join(dir, name), "utf8").replace(/\r/g, "") : "";
}

function authorOf(pkg) {
  const author = typeof pkg.author === "string" ? pkg.author : pkg.author && pkg.author.name;
  return author ? author.replace(/\s*[<(].*$/, "") : "";
}

// A paragraph's continuation lines: one leading space, "." for an empty line.
function body(text) {
  return text
    .trim()
    .split("\n")
    .map((line) => (line.trim() === "" ? " ." : " " + line.trimEnd()))
    .join("\n");
}

const stanzas = [];
const texts = {};
for (const [folder, installed] of folders) {
  const dir = path.join(root, folder);
  const lock = JSON.parse(fs.readFileSync(path.join(dir, "node_modules", ".package-lock.json"), "utf8"));
  for (const where of Object.keys(lock.packages).sort()) {
    const packageDir = path.join(dir, where);
    const pkg = JSON.parse(fs.readFileSync(path.join(packageDir, "package.json"), "utf8"));
    const licence = typeof pkg.license === "string" ? pkg.license : undeclared[pkg.name];
    if (!licence) throw new Error(`${folder}/${where}: no licence named`);
    const file = licenceFile(packageDir);
    const copyright = [...new Set(file.split("\n").filter((l) => /^\s*copyright\s+(\(c\)|©|\d)/i.test(l)))]
      .map((l) => l.trim())
      .join("\n ");
    stanzas.push(
      `Files: ${installed}/${where}/*\nCopyright: ${copyright || authorOf(pkg) || `the authors of ${pkg.name}`}\n` +
        `License: ${licence}`,
    );
    if (!texts[licence] && (commonLicenses[licence] || file)) {
      texts[licence] = commonLicenses[licence]
        ? `On Debian systems the full text is in ${commonLicenses[licence]}.`
        : file;
    }
  }
}
const used = [...new Set(stanzas.map((s) => s.slice(s.lastIndexOf("License: ") + 9)))].sort();
for (const licence of used) {
  if (!texts[licence]) throw new Error(`no text of the licence ${licence} in any package`);
}

const header = `Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: furnace-suite

Files: *
Copyright: the furnace suite's developers
License: GPL-3.0-or-later
 This program is free software: you can redistribute it and/or modify it under the terms of the GNU
 General Public License as published by the Free Software Foundation, either version 3 of the License,
 or (at your option) any later version.
 .
 On Debian systems the full text of the GNU General Public License version 3 is in
 /usr/share/common-licenses/GPL-3.
`;
const licences = used.map((licence) => `License: ${licence}\n${body(texts[licence])}`);
fs.writeFileSync(output, [header.trimEnd(), ...stanzas, ...licences].join("\n\n") + "\n");
