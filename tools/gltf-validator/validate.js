// Validates one glTF file with the Khronos validator and prints its report
// as JSON. Exit code 0 when the report has no errors and no warnings.
const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

const file = process.argv[2];
validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
    uri: path.basename(file),
    externalResourceFunction: () => Promise.reject(new Error('the export must be self-contained')),
}).then((report) => {
    console.log(JSON.stringify(report, null, 2));
    process.exit(report.issues.numErrors === 0 && report.issues.numWarnings === 0 ? 0 : 1);
}).catch((error) => {
    console.error('validation failed: ' + error);
    process.exit(2);
});
