package org.starpop.game;

import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.content.pm.ActivityInfo;
import android.net.Uri;
import android.os.Bundle;
import android.util.Log;

import org.libsdl.app.SDLActivity;

/**
 * The app's activity: SDL's activity, which loads the native game (libSDL2.so, then libmain.so)
 * and runs it on its own thread, plus the five host calls the game makes.
 *
 * The game calls the host methods by name, as static methods taking nothing and returning
 * nothing ("org/starpop/game/StarpopActivity", signature "()V"); keep the names and signatures.
 * They arrive on SDL's game thread, so each hands its work to the UI thread and returns at once.
 */
public class StarpopActivity extends SDLActivity {
    private static final String TAG = "Starpop";

    // The running activity, for the static host calls; null while there is none.
    private static volatile StarpopActivity sActivity;

    private Adverts mAdverts;

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        mAdverts = new Adverts(this);
        sActivity = this;
    }

    @Override
    protected void onDestroy() {
        if (sActivity == this) {
            sActivity = null;
        }
        super.onDestroy();
    }

    // The game's own command line: the whole screen, the system bars hidden.
    @Override
    protected String[] getArguments() {
        return new String[] {"--fullscreen"};
    }

    // SDL picks an orientation from the game's window when it opens (any, for a resizable
    // window); the game is played upright whatever the window, as the manifest says.
    @Override
    public void setOrientationBis(int w, int h, boolean resizable, String hint) {
        setRequestedOrientation(ActivityInfo.SCREEN_ORIENTATION_PORTRAIT);
    }

    // ---- host calls, made by the game (src/app/HostCalls) -------------------------------------

    /** The like button: this app's page in the store app, or on the store's web site. */
    public static void rateMe() {
        onUiThread(activity -> {
            String id = activity.getPackageName();
            if (!activity.open(Uri.parse("market://details?id=" + id))) {
                activity.open(Uri.parse("https://play.google.com/store/apps/details?id=" + id));
            }
        });
    }

    /** The more-games button: our other games, in the browser. */
    public static void moreGames() {
        onUiThread(activity -> activity.open(Uri.parse(activity.getString(R.string.more_games_url))));
    }

    /** The policy button: the privacy policy, in the browser. */
    public static void policy() {
        onUiThread(activity -> activity.open(Uri.parse(activity.getString(R.string.policy_url))));
    }

    /** Leaving the level page: whatever advert is on show goes. */
    public static void hideAd() {
        onUiThread(activity -> activity.mAdverts.hide());
    }

    /** The results page: a full-screen advert between levels. */
    public static void fullPageAd() {
        onUiThread(activity -> activity.mAdverts.showFullPage());
    }

    // ---------------------------------------------------------------------------------------------

    private interface HostWork {
        void run(StarpopActivity activity);
    }

    private static void onUiThread(HostWork work) {
        final StarpopActivity activity = sActivity;
        if (activity == null) {
            Log.w(TAG, "host call with no activity; skipped");
            return;
        }
        activity.runOnUiThread(() -> {
            if (!activity.isFinishing()) {
                work.run(activity);
            }
        });
    }

    // Shows `uri` in whatever app takes it; false when none does.
    private boolean open(Uri uri) {
        Intent intent = new Intent(Intent.ACTION_VIEW, uri);
        intent.addCategory(Intent.CATEGORY_BROWSABLE);
        try {
            startActivity(intent);
            return true;
        } catch (ActivityNotFoundException e) {
            Log.w(TAG, "nothing on this phone opens " + uri);
            return false;
        }
    }
}
