// What the browser benchmarks share: the site served by scripts/serve-web on a free port of
// 127.0.0.1, and Debian's chromium driven by puppeteer-core from the browser tests' npm
// packages (tests/web, `npm ci --prefix tests/web`). Nothing is downloaded while they run.
import { execFileSync, spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const defaultSite = path.join(root, 'build/web/site');

export function fail(name, message) {
  console.error(`${name}: ${message}`);
  process.exit(1);
}

// --name value options, with defaults; numbers stay numbers.
export function options(defaults) {
  const given = { ...defaults };
  const args = process.argv.slice(2);
  for (let i = 0; i < args.length; i += 2) {
    const key = args[i].replace(/^--/, '').replace(/-([a-z])/g, (_, c) => c.toUpperCase());
    if (!(key in defaults) || i + 1 >= args.length) {
      throw new Error(`unknown option ${args[i]}; options: ${Object.keys(defaults).join(', ')}`);
    }
    given[key] = typeof defaults[key] === 'number' ? Number(args[i + 1]) : args[i + 1];
  }
  return given;
}

export function puppeteer(name) {
  const manifest = path.join(root, 'tests/web/package.json');
  const require = createRequire(manifest);
  try {
    return require('puppeteer-core');
  } catch {
    fail(name, 'puppeteer-core is missing: npm ci --prefix tests/web');
  }
}

// The browser named by CHROMIUM, or the chromium on the PATH.
function chromium(name) {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch {
    return fail(name, 'no chromium on the PATH: scripts/install-deps test (or set CHROMIUM)');
  }
}

export async function launch(name, extra = []) {
  const executablePath = chromium(name);
  if (!existsSync(executablePath)) fail(name, `no browser at ${executablePath}: scripts/install-deps test (or set CHROMIUM)`);
  const args = ['--disable-gpu', '--disable-features=Translate', '--no-first-run', '--disable-background-networking', ...extra];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium refuses root otherwise
  return puppeteer(name).launch({ executablePath, headless: 'new', args });
}

// Serves `folder` until the returned stop() is called; resolves with its address.
export function serve(name, folder) {
  if (!existsSync(path.join(folder, 'index.html'))) {
    fail(name, `${folder} holds no site: build it with cmake --workflow --preset web`);
  }
  return new Promise((resolve, reject) => {
    const server = spawn(path.join(root, 'scripts/serve-web'), [folder, '--port', '0', '--quiet'],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    // A run that fails and exits takes its server with it.
    process.on('exit', () => server.kill());
    let said = '';
    server.stdout.on('data', (chunk) => {
      said += chunk;
      const match = said.match(/ at (http:\/\/127\.0\.0\.1:\d+\/)/);
      if (match) resolve({ address: match[1], stop: () => server.kill() });
    });
    server.on('exit', (code) => reject(new Error(`scripts/serve-web ended (${code}) before it served ${folder}`)));
  });
}

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}
