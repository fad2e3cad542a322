"use strict";
// ThermoDesk's OPC UA bridge: one OPC UA server per process, spoken to in JSON lines. Each request on
// stdin is one object with an "id" and an "op"; each answer on stdout is one object with the same "id"
// and "ok". The first line written is {"event":"ready"}. Anything node-opcua prints goes to stderr.
//
// Never queued, never repeated: while the link to the server is down every request is answered at once
// with ok=false, and the client that lost its link is dropped, so nothing it held is sent later. Every
// request has its own time-out. A write that times out may still be under way in its session: that
// session is closed before the failure is answered (the next request finds no link and ThermoDesk
// reconnects). A connect that outlives its time-out is closed when it completes, never adopted.
// "probe" and "add" take many items at once and make one OPC UA request of them.

// node-opcua writes warnings with console.log; protocol lines go through the saved writer only.
const writeProtocol = process.stdout.write.bind(process.stdout);
process.stdout.write = process.stderr.write.bind(process.stderr);

const path = require("path");
const readline = require("readline");
const opcua = require("node-opcua-client");
const { OPCUACertificateManager } = require("node-opcua-certificate-manager");

const { AttributeIds, DataType, StatusCodes, Variant, VariantArrayType } = opcua;

const CONNECT_TIMEOUT_MS = 10000;
const REQUEST_TIMEOUT_MS = 3000;
const BATCH_TIMEOUT_MS = 15000;
const MAX_LINE = 1 << 20;

function argument(name, fallback) {
    const at = process.argv.indexOf(name);
    return at > 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}

const pkiFolder = argument("--pki", path.join(require("os").tmpdir(), "thermodesk-opc-pki"));

// The value types the client knows, by their OPC UA names.
const TYPES = {
    Boolean: DataType.Boolean,
    SByte: DataType.SByte,
    Byte: DataType.Byte,
    Int16: DataType.Int16,
    UInt16: DataType.UInt16,
    Int32: DataType.Int32,
    UInt32: DataType.UInt32,
    Int64: DataType.Int64,
    UInt64: DataType.UInt64,
    Float: DataType.Float,
    Double: DataType.Double,
    String: DataType.String,
};
const TYPE_NAMES = Object.fromEntries(Object.entries(TYPES).map(([name, type]) => [type, name]));

function send(message) {
    writeProtocol(JSON.stringify(message) + "\n");
}

function withTimeout(promise, ms) {
    let timer;
    const expiry = new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error("time-out")), ms);
    });
    return Promise.race([promise, expiry]).finally(() => clearTimeout(timer));
}

// 64-bit integers travel as decimal texts, non-finite numbers as their names.
function encodeScalar(type, value) {
    if (type === DataType.Int64 || type === DataType.UInt64) {
        if (Array.isArray(value)) {
            // node-opcua keeps them as [high, low] 32-bit halves
            return ((BigInt(value[0] >>> 0) << 32n) | BigInt(value[1] >>> 0)).toString();
        }
        return String(value);
    }
    if (typeof value === "number" && !Number.isFinite(value)) return String(value);
    if (typeof value === "bigint") return value.toString();
    return value;
}

function decodeScalar(type, value) {
    if (type === DataType.Int64 || type === DataType.UInt64) {
        const big = BigInt.asUintN(64, BigInt(value));
        return [Number(big >> 32n), Number(big & 0xffffffffn)];
    }
    if (typeof value === "string" && type !== DataType.String) return Number(value);
    return value;
}

function encodeValue(variant) {
    const name = TYPE_NAMES[variant.dataType];
    if (!name) return null;
    const array = variant.arrayType !== VariantArrayType.Scalar;
    const value = array ? Array.from(variant.value || [], (one) => encodeScalar(variant.dataType, one))
                        : encodeScalar(variant.dataType, variant.value);
    return { type: name, array, value };
}

class Bridge {
    constructor() {
        this.client = null;
        this.session = null;
        this.subscription = null;
        this.namespace = 1;
        this.items = new Map();  // handle -> { nodeId, active, monitoredItemId, last }
        this.nextHandle = 1;
        this.attempt = 0;  // the connect under way; a newer number makes it stale
    }

    up() {
        return this.session !== null;
    }

    // A connect whose time-out has passed: it must not take the link when it completes.
    abandonConnect() {
        this.attempt++;
    }

    async connect(request) {
        const attempt = ++this.attempt;
        await this.disconnect();
        const security = request.security || "None";
        const secure = security !== "None";
        const client = opcua.OPCUAClient.create({
            applicationName: "ThermoDesk",
            endpointMustExist: false,
            keepSessionAlive: true,
            requestedSessionTimeout: 60000,
            connectionStrategy: { maxRetry: 0, initialDelay: 100, maxDelay: 200 },
            securityMode: opcua.MessageSecurityMode[security],
            securityPolicy: secure ? opcua.SecurityPolicy.Basic256Sha256 : opcua.SecurityPolicy.None,
            clientCertificateManager: new OPCUACertificateManager({
                rootFolder: pkiFolder,
                automaticallyAcceptUnknownCertificate: true,
            }),
        });
        client.on("connection_lost", () => this.lost(client));
        client.on("close", () => this.lost(client));
        try {
            await withTimeout(client.connect(request.endpoint), CONNECT_TIMEOUT_MS);
        } catch (error) {
            client.disconnect().catch(() => {});
            return { ok: false, error: "unreachable", message: String(error.message || error) };
        }
        try {
            const identity = request.user
                ? { type: opcua.UserTokenType.UserName, userName: request.user, password: request.password || "" }
                : { type: opcua.UserTokenType.Anonymous };
            const session = await withTimeout(client.createSession(identity), CONNECT_TIMEOUT_MS);
            const namespace = await withTimeout(this.namespaceIndex(session, request.namespace), CONNECT_TIMEOUT_MS);
            if (attempt !== this.attempt) {
                // Too late: whoever asked has been told it failed.
                await withTimeout(session.close(), REQUEST_TIMEOUT_MS).catch(() => {});
                client.disconnect().catch(() => {});
                return { ok: false, error: "unreachable", message: "late" };
            }
            this.namespace = namespace;
            this.client = client;
            this.session = session;
            return { ok: true };
        } catch (error) {
            client.disconnect().catch(() => {});
            return { ok: false, error: "session", message: String(error.message || error) };
        }
    }

    async namespaceIndex(session, wanted) {
        const text = String(wanted === undefined || wanted === "" ? "1" : wanted).trim();
        if (/^\d+$/.test(text)) return Number(text);
        const names = await session.readNamespaceArray();
        const index = names.indexOf(text);
        if (index < 0) throw new Error("namespace " + text + " unknown to the server");
        return index;
    }

    // The link is gone: drop everything at once, so that nothing held inside the client goes out later.
    lost(client) {
        if (client !== this.client) return;
        this.client = null;
        this.session = null;
        this.subscription = null;
        this.items.clear();
        client.disconnect().catch(() => {});
    }

    async disconnect() {
        const client = this.client;
        const session = this.session;
        this.client = null;
        this.session = null;
        this.subscription = null;
        this.items.clear();
        if (!client) return { ok: true };
        try {
            if (session) await withTimeout(session.close(), REQUEST_TIMEOUT_MS);
        } catch (error) {
            // a session that cannot be closed is dropped with its client
        }
        try {
            await withTimeout(client.disconnect(), REQUEST_TIMEOUT_MS);
        } catch (error) {
            // nothing more to do
        }
        return { ok: true };
    }

    nodeId(item) {
        return "ns=" + this.namespace + ";s=" + item;
    }

    async status() {
        const value = await this.session.read({ nodeId: "ns=0;i=2259", attributeId: AttributeIds.Value });
        return { ok: value.statusCode.isGood() && value.value.value === opcua.ServerState.Running };
    }

    async probe(request) {
        const nodeIds = (Array.isArray(request.items) ? request.items : []).map((item) => this.nodeId(String(item)));
        const attributes = [AttributeIds.DataType, AttributeIds.ValueRank, AttributeIds.ArrayDimensions,
                            AttributeIds.AccessLevel];
        const reads = [];
        for (const nodeId of nodeIds) for (const attributeId of attributes) reads.push({ nodeId, attributeId });
        const values = reads.length ? await this.session.read(reads) : [];
        const items = nodeIds.map((_, n) => {
            const of = (k) => values[n * attributes.length + k];
            const good = (k) => of(k).statusCode.isGood();
            const answer = {};
            if (good(0) && good(1)) {
                const dataType = of(0).value.value;
                const name = dataType && dataType.namespace === 0 ? TYPE_NAMES[dataType.value] : undefined;
                if (name) {
                    const rank = of(1).value.value;
                    const dimensions = good(2) ? of(2).value.value : null;
                    answer.type = name;
                    answer.array = rank >= 1;
                    answer.count = answer.array && dimensions && dimensions.length === 1 ? dimensions[0] : 1;
                }
            }
            if (good(3)) answer.access = of(3).value.value & 3;
            return answer;
        });
        try {
            await this.euRanges(nodeIds, items);
        } catch (error) {
            // no ranges
        }
        return { ok: true, items };
    }

    // The EURange property of every node that has one: one request finds them, one reads them.
    async euRanges(nodeIds, items) {
        if (!nodeIds.length) return;
        const paths = nodeIds.map((nodeId) => ({ startingNode: nodeId, relativePath: opcua.makeRelativePath("/EURange") }));
        const results = await this.session.translateBrowsePath(paths);
        const found = [];
        results.forEach((result, n) => {
            const target = result.targets && result.targets[0];
            if (result.statusCode.isGood() && target) found.push({ n, nodeId: target.targetId });
        });
        if (!found.length) return;
        const ranges = await this.session.read(found.map(({ nodeId }) => ({ nodeId, attributeId: AttributeIds.Value })));
        ranges.forEach((eu, i) => {
            if (eu.statusCode.isGood() && eu.value.value) items[found[i].n].eu = [eu.value.value.low, eu.value.value.high];
        });
    }

    async group(request) {
        const rate = Math.max(Number(request.rate) || 1000, 10);
        this.subscription = await this.session.createSubscription2({
            requestedPublishingInterval: rate,
            requestedLifetimeCount: 100,
            requestedMaxKeepAliveCount: 10,
            maxNotificationsPerPublish: 0,
            publishingEnabled: true,
            priority: 1,
        });
        return { ok: true, rate: this.subscription.publishingInterval };
    }

    async ungroup() {
        const subscription = this.subscription;
        this.subscription = null;
        this.items.clear();
        if (subscription) await subscription.terminate();
        return { ok: true };
    }

    async add(request) {
        if (!this.subscription) return { ok: false };
        const subscription = this.subscription;
        const active = request.active !== false;
        const nodeIds = (Array.isArray(request.items) ? request.items : []).map((item) => this.nodeId(String(item)));
        const handles = nodeIds.map(() => 0);
        if (!nodeIds.length) return { ok: true, handles };
        const checks = await this.session.read(nodeIds.map((nodeId) => ({ nodeId, attributeId: AttributeIds.NodeClass })));
        const known = nodeIds.map((_, n) => n).filter((n) => checks[n].statusCode.isGood());
        if (!known.length) return { ok: true, handles };
        const group = await subscription.monitorItems(
            known.map((n) => ({ nodeId: nodeIds[n], attributeId: AttributeIds.Value })),
            { samplingInterval: subscription.publishingInterval, discardOldest: true, queueSize: 1 },
            opcua.TimestampsToReturn.Both);
        const entries = known.map((n, i) => {
            const monitored = group.monitoredItems[i];
            if (!monitored || (monitored.statusCode && !monitored.statusCode.isGood())) return null;
            const entry = { nodeId: nodeIds[n], active, monitoredItemId: monitored.monitoredItemId, last: null };
            handles[n] = this.nextHandle++;
            this.items.set(handles[n], entry);
            return entry;
        });
        group.on("changed", (_, dataValue, index) => {
            const entry = entries[index];
            if (entry && entry.active) entry.last = dataValue;
        });
        if (!active) await group.setMonitoringMode(opcua.MonitoringMode.Disabled);
        return { ok: true, handles };
    }

    async remove(request) {
        const entry = this.items.get(request.handle);
        if (!entry) return { ok: false };
        this.items.delete(request.handle);
        await this.session.deleteMonitoredItems({
            subscriptionId: this.subscription.subscriptionId,
            monitoredItemIds: [entry.monitoredItemId],
        });
        return { ok: true };
    }

    async active(request) {
        const entry = this.items.get(request.handle);
        if (!entry) return { ok: false };
        entry.active = request.active !== false;
        if (!entry.active) entry.last = null;
        await this.session.setMonitoringMode({
            subscriptionId: this.subscription.subscriptionId,
            monitoringMode: entry.active ? opcua.MonitoringMode.Reporting : opcua.MonitoringMode.Disabled,
            monitoredItemIds: [entry.monitoredItemId],
        });
        return { ok: true };
    }

    async read(request) {
        const entry = this.items.get(request.handle);
        if (!entry) return { ok: false };
        // From the cache: the subscription's last value, else a read that may be a second old.
        let dataValue = request.source === "cache" && entry.active ? entry.last : null;
        if (!dataValue) {
            const maxAge = request.source === "cache" ? 1000 : 0;
            dataValue = await this.session.read({ nodeId: entry.nodeId, attributeId: AttributeIds.Value }, maxAge);
        }
        if (!dataValue.statusCode.isGood() || !dataValue.value) return { ok: false };
        const value = encodeValue(dataValue.value);
        if (!value) return { ok: false };
        const stamp = dataValue.sourceTimestamp || dataValue.serverTimestamp;
        return Object.assign({ ok: true, time: stamp ? stamp.getTime() : Date.now() }, value);
    }

    async write(request) {
        const entry = this.items.get(request.handle);
        const dataType = TYPES[request.type];
        if (!entry || dataType === undefined) return { ok: false };
        const array = Array.isArray(request.value);
        const value = array ? request.value.map((one) => decodeScalar(dataType, one)) : decodeScalar(dataType, request.value);
        const variant = new Variant({
            dataType,
            arrayType: array ? VariantArrayType.Array : VariantArrayType.Scalar,
            value,
        });
        const status = await this.session.write({ nodeId: entry.nodeId, attributeId: AttributeIds.Value, value: { value: variant } });
        return { ok: status.isGood() };
    }
}

const bridge = new Bridge();

const OPERATIONS = {
    connect: (request) => bridge.connect(request),
    disconnect: () => bridge.disconnect(),
    status: () => bridge.status(),
    probe: (request) => bridge.probe(request),
    group: (request) => bridge.group(request),
    ungroup: () => bridge.ungroup(),
    add: (request) => bridge.add(request),
    remove: (request) => bridge.remove(request),
    active: (request) => bridge.active(request),
    read: (request) => bridge.read(request),
    write: (request) => bridge.write(request),
};
const WITHOUT_LINK = new Set(["connect", "disconnect"]);
// A batch of items is one request, but the server answers it item by item.
const TIMEOUTS = { connect: 3 * CONNECT_TIMEOUT_MS, probe: BATCH_TIMEOUT_MS, add: BATCH_TIMEOUT_MS };

// One request at a time, in order: the caller waits for each answer anyway.
let queue = Promise.resolve();

async function handle(line) {
    let request;
    try {
        request = JSON.parse(line);
    } catch (error) {
        send({ id: null, ok: false, error: "bad request" });
        return;
    }
    const id = request && request.id !== undefined ? request.id : null;
    const operation = request && OPERATIONS[request.op];
    if (!operation) {
        send({ id, ok: false, error: "unknown operation" });
        return;
    }
    if (!WITHOUT_LINK.has(request.op) && !bridge.up()) {
        send({ id, ok: false, error: "no link" });
        return;
    }
    try {
        const answer = await withTimeout(operation(request), TIMEOUTS[request.op] || REQUEST_TIMEOUT_MS);
        send(Object.assign({ id }, answer));
    } catch (error) {
        if (request.op === "connect") bridge.abandonConnect();
        // The write may still be under way: its session goes first, so that it cannot land unseen later.
        if (request.op === "write" && bridge.up()) await bridge.disconnect();
        send({ id, ok: false, error: String(error.message || error) });
    }
}

const input = readline.createInterface({ input: process.stdin, crlfDelay: Infinity });
input.on("line", (line) => {
    if (line.length > MAX_LINE) {
        send({ id: null, ok: false, error: "line too long" });
        return;
    }
    queue = queue.then(() => handle(line));
});
// ThermoDesk has gone: close the session politely, then end.
input.on("close", () => {
    queue.then(() => bridge.disconnect()).finally(() => process.exit(0));
});

send({ event: "ready" });
