// Drives the window program's lighting SDK server with the openrgb-sdk package, a client written
// elsewhere: lists the controllers, reads the first one's matrix and LED names, chooses "Direct"
// and streams colours at about 60 updates a second. Prints what it saw as one JSON line, then
// keeps the connection until its standard input closes, so the test can look at the keyboard
// while the client is still there.
//
// node drive_keyboard.js PORT
'use strict';

const { Client } = require('openrgb-sdk');

const port = Number(process.argv[2]);
const kFrames = 30;
const kFrameMs = 16;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The colour of LED i in the last frame: each LED its own, so a mix-up shows.
function finalColour(i) {
  return { red: i & 0xff, green: 0xff - (i & 0xff), blue: 0x5a };
}

async function main() {
  const client = new Client('kelvaronix interop test', port, '127.0.0.1');
  await client.connect(5000);
  const count = await client.getControllerCount();
  const devices = await client.getAllControllerData();
  const device = devices[0];
  const zone = device.zones[0];

  // "Direct" by name, as a lighting program picks the mode it streams in.
  await client.updateMode(0, 'Direct');
  for (let frame = 0; frame < kFrames; ++frame) {
    const last = frame === kFrames - 1;
    const colours = device.leds.map((_, i) => (last ? finalColour(i) : { red: frame * 8, green: 0, blue: 0 }));
    client.updateLeds(0, colours);
    await sleep(kFrameMs);
  }
  // The data read once more: the server reports "Direct" as the active mode now.
  const after = await client.getControllerData(0);

  process.stdout.write(
    JSON.stringify({
      protocolVersion: client.protocolVersion,
      count,
      name: device.name,
      vendor: device.vendor,
      type: device.type,
      location: device.location,
      zoneType: zone.type,
      matrix: zone.matrix ? { height: zone.matrix.height, width: zone.matrix.width, keys: zone.matrix.keys } : null,
      leds: device.leds.map((led) => led.name),
      modes: device.modes.map((mode) => mode.name),
      activeModeAfter: after.modes[after.activeMode].name,
      finalColours: device.leds.map((_, i) => finalColour(i)),
    }) + '\n'
  );

  process.stdin.resume();
  await new Promise((resolve) => process.stdin.on('end', resolve));
  client.disconnect();
}

main().catch((error) => {
  process.stderr.write(`openrgb-sdk client failed: ${error && error.stack ? error.stack : error}\n`);
  process.exit(1);
});
