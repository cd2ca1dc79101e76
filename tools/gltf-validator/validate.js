// SPDX-License-Identifier: GPL-3.0-or-later
// Validates one glTF file with the Khronos validator and prints its report
// as JSON. Exit code 0 when the report has no errors and no warnings.
// Files a glTF JSON names (its buffer, its texture) are read from the
// file's own folder; any other reference is an error.
const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

const file = process.argv[2];
const folder = path.dirname(file);

function readBeside(uri) {
    const name = decodeURIComponent(uri);
    if (name.includes('/') || name.includes('\\') || name.includes(':'))
        return Promise.reject(new Error('the files must lie beside the glTF file'));
    return new Promise((resolve, reject) => {
        fs.readFile(path.join(folder, name), (error, data) => (error ? reject(error) : resolve(new Uint8Array(data))));
    });
}

validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
    uri: path.basename(file),
    externalResourceFunction: readBeside,
}).then((report) => {
    console.log(JSON.stringify(report, null, 2));
    process.exit(report.issues.numErrors === 0 && report.issues.numWarnings === 0 ? 0 : 1);
}).catch((error) => {
    console.error('validation failed: ' + error);
    process.exit(2);
});
