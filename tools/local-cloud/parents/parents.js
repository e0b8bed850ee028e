// The parents' page: reads the app's token from the address, shows the account,
// the maker's games and this device's settings from the cloud, and sends the
// app its commands as "appmsg:" addresses, which the app's browser hands to
// the app instead of loading them.
(function () {
  'use strict';
  var params = new URLSearchParams(window.location.search);
  var jwt = params.get('jwt') || '';
  var status = document.getElementById('status');

  function say(text, isError) {
    status.textContent = text || '';
    status.className = isError ? 'status error' : 'status';
  }

  // Commands to the app: "close", "login?<token>", "game?<id>", "url?<address>", ...
  function send(command) {
    window.location.assign('appmsg:' + command);
  }
  window.lumoSend = send;

  // The app answers a command with an event.
  var answers = [];
  window.lumoAnswers = answers;
  window.addEventListener('lumoapp', function (e) {
    var a = e.detail || {};
    answers.push(a);
    document.body.setAttribute('data-last-answer', JSON.stringify(a));
    if (a.command === 'login' || a.command === 'logout') {
      if (!a.ok) return say('The app did not take the sign-in.', true);
      // The account is in the app's token: the app opens this page again with a fresh one.
      say(a.command === 'login' ? 'You are signed in on this device.' : 'Signed out on this device.');
      send('location?' + window.location.pathname);
    } else if (a.command === 'game') {
      say(a.ok ? 'Opening the game...' : 'That game could not be opened.', !a.ok);
    } else if (a.command === 'url' && !a.ok) {
      say('That link could not be opened.', true);
    }
  });

  function api(path, form) {
    var options = form ? {method: 'POST', body: new URLSearchParams(form)} : {};
    var url = '/parents-api/' + path + (form ? '' : '?jwt=' + encodeURIComponent(jwt));
    return fetch(url, options).then(function (r) {
      return r.json().then(function (body) {
        if (!r.ok) throw new Error(body.message || ('HTTP ' + r.status));
        return body;
      });
    });
  }

  function show(overview) {
    var account = overview.account || {};
    document.getElementById('signed-in').hidden = !account.signed_in;
    document.getElementById('signin').hidden = !!account.signed_in;
    document.getElementById('email').textContent = account.email || '';

    var list = document.getElementById('game-list');
    list.textContent = '';
    (overview.games || []).forEach(function (g) {
      var li = document.createElement('li');
      var b = document.createElement('button');
      b.type = 'button';
      b.setAttribute('data-game', String(g.id));
      var img = document.createElement('img');
      img.alt = '';
      if (g.icon) img.src = g.icon;
      var name = document.createElement('span');
      name.className = 'name';
      name.textContent = g.name;
      b.appendChild(img);
      b.appendChild(name);
      if (g.installed) {
        var badge = document.createElement('span');
        badge.className = 'badge';
        badge.textContent = 'Installed';
        b.appendChild(badge);
      }
      b.addEventListener('click', function () { send('game?' + g.id); });
      li.appendChild(b);
      list.appendChild(li);
    });

    var settings = document.getElementById('settings-list');
    settings.textContent = '';
    (overview.settings || []).forEach(function (s) {
      var dt = document.createElement('dt');
      dt.textContent = s.name;
      var dd = document.createElement('dd');
      dd.textContent = s.value;
      settings.appendChild(dt);
      settings.appendChild(dd);
    });
    document.body.setAttribute('data-ready', '1');
  }

  function load() {
    if (!jwt) {
      say('This page opens from the app.', true);
      document.body.setAttribute('data-ready', '1');
      return;
    }
    api('overview').then(show).catch(function (e) {
      say('Could not load your account: ' + e.message, true);
      document.body.setAttribute('data-ready', '1');
    });
  }

  function signIn(kind) {
    var email = document.getElementById('signin-email').value;
    var password = document.getElementById('signin-password').value;
    say(kind === 'signup' ? 'Creating your account...' : 'Signing in...');
    api(kind, {jwt: jwt, email: email, password: password}).then(function (body) {
      send('login?' + body.login_token);
    }).catch(function (e) { say(e.message, true); });
  }

  document.getElementById('close').addEventListener('click', function () { send('close'); });
  document.getElementById('logout').addEventListener('click', function () { send('logout'); });
  document.getElementById('library').addEventListener('click', function () { send('library'); });
  document.getElementById('signin').addEventListener('submit', function (e) { e.preventDefault(); signIn('login'); });
  document.getElementById('signup-submit').addEventListener('click', function () { signIn('signup'); });
  Array.prototype.forEach.call(document.querySelectorAll('a[data-outside]'), function (a) {
    a.addEventListener('click', function (e) { e.preventDefault(); send('url?' + a.href); });
  });
  load();
})();
