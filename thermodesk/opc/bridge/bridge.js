"use strict";
// ThermoDesk's OPC UA bridge: one OPC UA server per process, spoken to in JSON lines. Each request on
// stdin is one object with an "id" and an "op"; each answer on stdout is one object with the same "id"
// and "ok". The first line written is {"event":"ready"}. Anything node-opcua prints goes to stderr.
//
// Never queued, never repeated: while the link to the server is down every request is answered at once
// with ok=false, and the client that lost its link is dropped, so nothing it held is sent later. Every
// request has its own time-out.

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
        this.items = new Map();  // handle -> { nodeId, active, monitored, last }
        this.nextHandle = 1;
    }

    up() {
        return this.session !== null;
    }

    async connect(request) {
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
            this.namespace = await withTimeout(this.namespaceIndex(session, request.namespace), CONNECT_TIMEOUT_MS);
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
        const nodeId = this.nodeId(request.item);
        const attributes = [AttributeIds.DataType, AttributeIds.ValueRank, AttributeIds.ArrayDimensions,
                            AttributeIds.AccessLevel];
        const values = await this.session.read(attributes.map((attributeId) => ({ nodeId, attributeId })));
        const good = (at) => values[at].statusCode.isGood();
        const answer = { ok: true };
        if (good(0) && good(1)) {
            const dataType = values[0].value.value;
            const name = dataType && dataType.namespace === 0 ? TYPE_NAMES[dataType.value] : undefined;
            if (name) {
                const rank = values[1].value.value;
                const dimensions = good(2) ? values[2].value.value : null;
                answer.type = name;
                answer.array = rank >= 1;
                answer.count = answer.array && dimensions && dimensions.length === 1 ? dimensions[0] : 1;
            }
        }
        if (good(3)) answer.access = values[3].value.value & 3;
        try {
            const range = await this.session.translateBrowsePath({
                startingNode: nodeId,
                relativePath: opcua.makeRelativePath("/EURange"),
            });
            const target = range.targets && range.targets[0];
            if (range.statusCode.isGood() && target) {
                const eu = await this.session.read({ nodeId: target.targetId, attributeId: AttributeIds.Value });
                if (eu.statusCode.isGood() && eu.value.value) answer.eu = [eu.value.value.low, eu.value.value.high];
            }
        } catch (error) {
            // no range
        }
        return answer;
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
        const nodeId = this.nodeId(request.item);
        const check = await this.session.read({ nodeId, attributeId: AttributeIds.NodeClass });
        if (!check.statusCode.isGood()) return { ok: false };
        const handle = this.nextHandle++;
        const entry = { nodeId, active: request.active !== false, monitored: null, last: null };
        const monitored = await this.subscription.monitor(
            { nodeId, attributeId: AttributeIds.Value },
            { samplingInterval: this.subscription.publishingInterval, discardOldest: true, queueSize: 1 },
            opcua.TimestampsToReturn.Both);
        monitored.on("changed", (dataValue) => {
            entry.last = dataValue;
        });
        entry.monitored = monitored;
        if (!entry.active) await monitored.setMonitoringMode(opcua.MonitoringMode.Disabled);
        this.items.set(handle, entry);
        return { ok: true, handle };
    }

    async remove(request) {
        const entry = this.items.get(request.handle);
        if (!entry) return { ok: false };
        this.items.delete(request.handle);
        await entry.monitored.terminate();
        return { ok: true };
    }

    async active(request) {
        const entry = this.items.get(request.handle);
        if (!entry) return { ok: false };
        entry.active = request.active !== false;
        if (!entry.active) entry.last = null;
        await entry.monitored.setMonitoringMode(entry.active ? opcua.MonitoringMode.Reporting
                                                             : opcua.MonitoringMode.Disabled);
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
        const timeout = request.op === "connect" ? 3 * CONNECT_TIMEOUT_MS : REQUEST_TIMEOUT_MS;
        const answer = await withTimeout(operation(request), timeout);
        send(Object.assign({ id }, answer));
    } catch (error) {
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
