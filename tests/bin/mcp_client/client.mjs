// The protocol's own client library drives the console program's MCP
// server: node client.mjs PROGRAM ARGS... starts PROGRAM ARGS over standard
// input and output, goes through what a client does (connect, list and call
// tools, list and read resources, close) and prints one JSON report line of
// what it saw. Whatever the library refuses is caught and reported too.
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { AjvJsonSchemaValidator } from '@modelcontextprotocol/sdk/validation/ajv';

const [program, ...args] = process.argv.slice(2);
const report = { steps: [] };
const step = async (name, run) => {
  try {
    const value = await run();
    report.steps.push(name);
    return value;
  } catch (error) {
    report.failure = `${name}: ${error && error.stack ? error.stack : error}`;
    throw error;
  }
};

const transport = new StdioClientTransport({ command: program, args, env: process.env, stderr: 'pipe' });
let stderr = '';
transport.stderr.on('data', (chunk) => { stderr += chunk; });
const client = new Client({ name: 'tavelu-tests', version: '1.0.0' });

try {
  await step('connect', () => client.connect(transport));
  report.server = client.getServerVersion();
  report.capabilities = client.getServerCapabilities();
  report.instructions = client.getInstructions();

  const tools = await step('listTools', async () => (await client.listTools()).tools);
  report.tools = tools.map((tool) => tool.name);
  // Each input schema must compile in the library's own validator, and
  // layer.add's must take the arguments sent below.
  const validator = new AjvJsonSchemaValidator();
  report.schema_failures = [];
  for (const tool of tools) {
    try {
      const check = validator.getValidator(tool.inputSchema);
      if (tool.name === 'layer.add') report.layer_add_arguments_valid = check({}).valid;
    } catch (error) {
      report.schema_failures.push(`${tool.name}: ${error.message}`);
    }
  }

  report.layer_add = await step('callTool layer.add', () => client.callTool({ name: 'layer.add', arguments: {} }));
  report.failing = await step('callTool failing', () =>
    client.callTool({ name: 'canvas.new', arguments: { width: 0, height: 10 } }));
  report.unknown = await step('callTool unknown', () => client.callTool({ name: 'no.such.action', arguments: {} }));
  const snapshot = await step('callTool canvas.snapshot', () =>
    client.callTool({ name: 'canvas.snapshot', arguments: {} }));
  report.snapshot = snapshot.content.map((content) => ({
    type: content.type,
    mimeType: content.mimeType,
    data_is_text: typeof content.data === 'string' && content.data.length > 0,
  }));

  const resources = await step('listResources', async () => (await client.listResources()).resources);
  report.resources = [];
  for (const resource of resources) {
    const entry = { uri: resource.uri, name: resource.name, mimeType: resource.mimeType };
    try {
      const read = await client.readResource({ uri: resource.uri });
      entry.contents = read.contents.map((content) => {
        let parses = true;
        try {
          JSON.parse(content.text);
        } catch {
          parses = false;
        }
        return { uri: content.uri, mimeType: content.mimeType, is_text: typeof content.text === 'string', parses };
      });
    } catch (error) {
      entry.error = String(error.message);
    }
    report.resources.push(entry);
  }
  report.steps.push('readResource');
} catch {
  // In the report already.
}

// How the server ends when the client closes: its exit code and signal.
const child = transport._process;
const exited = !child
  ? Promise.resolve(null)
  : child.exitCode !== null || child.signalCode !== null
    ? Promise.resolve({ code: child.exitCode, signal: child.signalCode })
    : new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
await client.close();
report.exit = await exited;
report.stderr = stderr;
process.stdout.write(JSON.stringify(report) + '\n');
