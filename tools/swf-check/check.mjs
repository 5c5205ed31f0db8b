// Test-only helper: parses each SWF file named on the command line with an independent reader and prints,
// one line per file, its header and tag list as JSON. Exit status 1 when a file cannot be parsed.
import { readFileSync } from "node:fs";
import { parseSwf } from "swf-parser";

// Byte blocks are summed up as their length and the sum of their bytes, so that two readings compare equal
// whatever kind of array holds them.
function bytesOf(array) {
  let sum = 0;
  for (const b of array) sum = (sum + b) % 65536;
  return { bytes: array.length, sum };
}

function plain(value) {
  return JSON.parse(
    JSON.stringify(value, (key, v) => {
      if (typeof v === "bigint") return v.toString();
      if (v instanceof Uint8Array) return bytesOf(v);
      if (v && v.type === "Buffer" && Array.isArray(v.data)) return bytesOf(v.data);
      if (v instanceof Map) return Object.fromEntries(v);
      return v;
    }),
  );
}

let failed = false;
for (const path of process.argv.slice(2)) {
  try {
    const movie = parseSwf(readFileSync(path));
    process.stdout.write(JSON.stringify({ file: path, movie: plain(movie) }) + "\n");
  } catch (error) {
    failed = true;
    process.stdout.write(JSON.stringify({ file: path, error: String(error) }) + "\n");
  }
}
process.exit(failed ? 1 : 0);
