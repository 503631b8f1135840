// Every model under Content/Models (or the folders given) checked by the Khronos glTF validator: each
// error or warning is printed with its file, and any fails the run.
import { readFile, readdir } from 'node:fs/promises';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import validator from 'gltf-validator';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const folders = process.argv.length > 2 ? process.argv.slice(2) : [join(root, 'Content/Models')];

async function modelsUnder(folder) {
    const found = [];
    for (const entry of await readdir(folder, { withFileTypes: true })) {
        const path = join(folder, entry.name);
        if (entry.isDirectory()) found.push(...(await modelsUnder(path)));
        else if (entry.name.endsWith('.glb')) found.push(path);
    }
    return found;
}

let models = 0, errors = 0, warnings = 0;
for (const folder of folders) {
    for (const file of (await modelsUnder(folder)).sort()) {
        const report = await validator.validateBytes(new Uint8Array(await readFile(file)), { maxIssues: 0 });
        ++models;
        errors += report.issues.numErrors;
        warnings += report.issues.numWarnings;
        for (const message of report.issues.messages)
            if (message.severity <= 1)
                console.error(`${relative(root, file)}: ${message.severity === 0 ? 'error' : 'warning'} ` +
                              `${message.code} at ${message.pointer ?? '-'}: ${message.message}`);
    }
}
console.log(`${models} models: ${errors} errors, ${warnings} warnings`);
if (models === 0) console.error('no models found in ' + folders.join(', '));
process.exit(errors === 0 && warnings === 0 && models > 0 ? 0 : 1);
