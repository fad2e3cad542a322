"use strict";
// plantsim's OPC UA server: the simulated plant's register controllers as OPC UA variables. plantsim (the
// model, in C++) drives it through JSON lines on stdin and hears from it on stdout:
//   in:  {"op":"define","tags":[{"id":"SYSTEM/TAG","type":"UInt16"|"Float"|"String","access":1|2|3}, ...]}
//        {"op":"values","values":{"SYSTEM/TAG": value, ...}}   value null: the tag is bad now
//        {"op":"reply","id":N,"ok":true|false,"values":{...}}   the answer to a write, with fresh values
//        {"op":"stop"} / {"op":"start"}                         the server goes away / comes back
//   out: {"event":"ready","endpoint":"..."}  {"event":"stopped"}  {"event":"error","message":"..."}
//        {"event":"write","id":N,"item":"SYSTEM/TAG","value":...}  {"event":"channel","open":false}
// Reads are answered from the latest values; a write waits for the model's answer, so a read after it
// sees what the write changed. Anything node-opcua prints goes to stderr.

const writeProtocol = process.stdout.write.bind(process.stdout);
process.stdout.write = process.stderr.write.bind(process.stderr);

const os = require("os");
const path = require("path");
const readline = require("readline");
const { OPCUAServer } = require("node-opcua-server");
const { OPCUACertificateManager } = require("node-opcua-certificate-manager");
const { DataType, Variant } = require("node-opcua-variant");
const { StatusCodes } = require("node-opcua-status-code");

// Longer than a client's own request time-out, so that a stalled model shows as a slow server.
const WRITE_TIMEOUT_MS = 10000;

function argument(name, fallback) {
    const at = process.argv.indexOf(name);
    return at > 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}

const endpoint = new URL(argument("--endpoint", "opc.tcp://127.0.0.1:4840"));
const pkiFolder = argument("--pki", path.join(os.tmpdir(), "plantsim-opcua-pki"));

function send(message) {
    writeProtocol(JSON.stringify(message) + "\n");
}

const TYPES = { UInt16: DataType.UInt16, Float: DataType.Float, String: DataType.String };

let tags = [];
const values = new Map();   // item -> value (null: bad)
const pending = new Map();  // write id -> resolve
let nextWrite = 1;
let server = null;
let starting = null;

function variantOf(tag) {
    const value = values.get(tag.id);
    if (value === null || value === undefined) return StatusCodes.BadCommunicationError;
    return new Variant({ dataType: TYPES[tag.type], value });
}

function updateValues(changed) {
    for (const [item, value] of Object.entries(changed || {})) values.set(item, value);
}

function askModel(tag, variant) {
    const id = nextWrite++;
    return new Promise((resolve) => {
        const timer = setTimeout(() => {
            pending.delete(id);
            resolve(false);
        }, WRITE_TIMEOUT_MS);
        pending.set(id, (ok) => {
            clearTimeout(timer);
            resolve(ok);
        });
        send({ event: "write", id, item: tag.id, value: variant.value });
    });
}

async function startServer() {
    const candidate = new OPCUAServer({
        port: Number(endpoint.port) || 4840,
        hostname: endpoint.hostname,
        resourcePath: endpoint.pathname === "/" ? "" : endpoint.pathname,
        buildInfo: { productName: "plantsim", manufacturerName: "furnace suite" },
        allowAnonymous: true,
        // A simulator: any user name and password is welcome.
        userManager: { isValidUser: () => true },
        serverCertificateManager: new OPCUACertificateManager({
            rootFolder: path.join(pkiFolder, "server"),
            automaticallyAcceptUnknownCertificate: true,
        }),
    });
    await candidate.initialize();
    const addressSpace = candidate.engine.addressSpace;
    const namespace = addressSpace.getOwnNamespace();
    const folders = new Map();
    for (const tag of tags) {
        const system = tag.id.slice(0, tag.id.lastIndexOf("/"));
        if (!folders.has(system)) {
            folders.set(system, namespace.addFolder(addressSpace.rootFolder.objects, { browseName: system }));
        }
        const access = (tag.access & 1 ? "CurrentRead" : "") + (tag.access === 3 ? " | " : "") +
                       (tag.access & 2 ? "CurrentWrite" : "");
        namespace.addVariable({
            componentOf: folders.get(system),
            browseName: tag.id.slice(system.length + 1),
            nodeId: "s=" + tag.id,
            dataType: tag.type,
            accessLevel: access,
            userAccessLevel: access,
            minimumSamplingInterval: 100,
            value: {
                get: () => variantOf(tag),
                set: async (variant) => ((await askModel(tag, variant)) ? StatusCodes.Good : StatusCodes.BadNotWritable),
            },
        });
    }
    candidate.on("closeChannel", () => send({ event: "channel", open: false }));
    await candidate.start();
    server = candidate;
    send({ event: "ready", endpoint: candidate.getEndpointUrl(), namespace: namespace.index });
}

function start() {
    if (server || starting) return;
    starting = startServer()
        .catch((error) => send({ event: "error", message: String(error.message || error) }))
        .finally(() => {
            starting = null;
        });
}

async function stop() {
    if (starting) await starting;
    const running = server;
    server = null;
    if (running) await running.shutdown(0);
    send({ event: "stopped" });
}

let queue = Promise.resolve();

function handle(line) {
    let message;
    try {
        message = JSON.parse(line);
    } catch (error) {
        send({ event: "error", message: "bad line" });
        return;
    }
    switch (message.op) {
        case "define":
            tags = (message.tags || []).filter((tag) => TYPES[tag.type] !== undefined);
            start();
            break;
        case "values":
            updateValues(message.values);
            break;
        case "reply": {
            updateValues(message.values);
            const resolve = pending.get(message.id);
            pending.delete(message.id);
            if (resolve) resolve(message.ok === true);
            break;
        }
        case "stop":
            queue = queue.then(stop);
            break;
        case "start":
            queue = queue.then(start);
            break;
        default:
            send({ event: "error", message: "unknown op" });
    }
}

const input = readline.createInterface({ input: process.stdin, crlfDelay: Infinity });
input.on("line", handle);
input.on("close", () => {
    queue.then(stop).finally(() => process.exit(0));
});
