package org.starpop.game;

import android.app.Activity;
import android.util.Log;

/**
 * Where an advertising library plugs in. This build has none: each request is logged and
 * nothing is shown, so the game plays on undisturbed. Called on the UI thread only.
 *
 * An ad network's SDK would be set up in the constructor (with the key from the build's
 * configuration, never one written into the tree), load its interstitial ahead of time, and
 * show it in showFullPage().
 */
final class Adverts {
    private static final String TAG = "Starpop";

    // What an ad library shows its pages over.
    @SuppressWarnings("unused")
    private final Activity mActivity;

    Adverts(Activity activity) {
        mActivity = activity;
    }

    /** A full-screen (interstitial) advert, if one is ready. */
    void showFullPage() {
        Log.i(TAG, "full-page advert asked for; no advertising in this build");
    }

    /** Takes away any advert on show. */
    void hide() {
        Log.i(TAG, "advert hidden; no advertising in this build");
    }
}
